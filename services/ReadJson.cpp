/*
 * Loads and parses the "levels" text once in Awake, then answers GetValue from the parsed tree.
 */
#include "services/ReadJson.h"

#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/storage/TextResources.h"

namespace hs {

void ReadJson::Awake() {
  file = TextResources::Load("levels").value_or(std::string());
  // Through the data reader: a value nested past its limit would overflow the stack when dumped.
  if (!ParseJson(file, itemData, nullptr)) {
    // A missing or empty resource is passed over here; GetValue still logs each failed lookup.
    if (!file.empty()) LogError("RESOURCES", "\"levels\" is not valid JSON; no per-level values");
    itemData = nullptr;
  }
}

Json ReadJson::GetValue(int level, const std::string& name) const {
  const std::string key = std::to_string(level);
  if (itemData.is_object()) {
    auto levels = itemData.find("Levels");
    if (levels != itemData.end() && levels->is_object()) {
      auto entry = levels->find(key);
      if (entry != levels->end() && entry->is_object()) {
        auto value = entry->find(name);
        // Strings are returned without quotes and other types as their JSON text, so 5 becomes "5"
        // and true becomes "true". Callers convert numbers themselves.
        if (value != entry->end()) return Json(value->is_string() ? value->get<std::string>() : value->dump());
      }
    }
  }
  LogError("RESOURCES", "\"levels\" has no value \"" + name + "\" for level " + key);
  return nullptr;
}

}  // namespace hs
