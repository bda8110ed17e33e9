/*
 * Loads a table of texts keyed by ID and language code, chooses the language and looks texts up.
 * Awake sets things up in order: the table, the offered codes, then the language. Language, table
 * and instance are static, so GetValue and SetLanguage need no object, while stepping through the
 * languages needs the instance for its list. SetLanguage stores each choice, and the next Awake
 * prefers that stored code to the system's language.
 */
#include "localisation/LocalisationManager.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/ProcessState.h"
#include "platform/os/Application.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/TextResources.h"
#include "platform/ui/Fonts.h"

#include <algorithm>
#include <set>
#include <utility>

namespace hs {

using Language = LocalisationManager::Language;

Language LocalisationManager::curLang = Language::RU;
namespace {
// The language, the table and the instance are the running game's: the next engine starts over.
[[maybe_unused]] const bool kResetWithTheEngines = ResetWhenEnginesEnd(&LocalisationManager::Reset);
}  // namespace
std::string LocalisationManager::file;
nlohmann::json LocalisationManager::itemData;
Ref<LocalisationManager> LocalisationManager::instance;

namespace {

constexpr const char* kResource = "localisation";
constexpr const char* kResourceFile = "resources/localisation.json";
constexpr const char* kLangKey = "lang";

// Indexed by the Language value, so the order must match the enum and the flag array in Offers.
// The same codes serve as keys in the string table and as the stored preference.
constexpr std::array<std::string_view, LocalisationManager::kLanguageCount> kCodes = {
    "EN", "FR", "IT", "DE", "ES", "RU", "VI", "TR", "PT", "ZH_CN", "JA", "KO"};

// A label asking every frame for an ID that is missing would otherwise fill the log; each ID and
// language is reported once until the table is loaded again.
std::set<std::pair<std::string, Language>>& Reported() {
  static std::set<std::pair<std::string, Language>> reported;
  return reported;
}

void ReportMissing(const std::string& name, std::string_view why) {
  // The insertion fails for a pair already present, which ends a repeat here; the same ID in
  // another language is still logged.
  if (!Reported().emplace(name, LocalisationManager::curLang).second) return;
  LogError("LOCALISATION", Cat("no text for \"", name, "\" in ",
                               LocalisationManager::CodeOf(LocalisationManager::curLang), ": ", why));
}

void Announce(Language language, bool stored) {
  EventLog::Emit("language",
                 {{"code", std::string(LocalisationManager::CodeOf(language))}, {"stored", stored}});
}

}  // namespace

void LocalisationManager::Reflect(TypeBuilder<LocalisationManager>& t) {
  t.Field("defaultFont", &LocalisationManager::defaultFont);
  t.Field("EN", &LocalisationManager::EN);
  t.Field("FR", &LocalisationManager::FR);
  t.Field("IT", &LocalisationManager::IT);
  t.Field("DE", &LocalisationManager::DE);
  t.Field("ES", &LocalisationManager::ES);
  t.Field("RU", &LocalisationManager::RU);
  t.Field("VI", &LocalisationManager::VI);
  t.Field("TR", &LocalisationManager::TR);
  t.Field("PT", &LocalisationManager::PT);
  t.Field("ZH_CN", &LocalisationManager::ZH_CN);
  t.Field("JA", &LocalisationManager::JA);
  t.Field("KO", &LocalisationManager::KO);
  // The settings screen's buttons and any scene wiring reach the static operations by name.
  t.Method("NextLangugage", [](LocalisationManager&, const Json&) { NextLangugage(); });
  t.Method("PrevLangugage", [](LocalisationManager&, const Json&) { PrevLangugage(); });
  t.Method("SetLanguage",
           [](LocalisationManager&, const Json& arg) { SetLanguage(detail::ArgAs<std::string>(arg)); });
}

void LocalisationManager::Awake() {
  instance = this;
  // Without a table `usedLang` is not filled and `curLang` keeps its value, so the language switch
  // has nothing to step through.
  if (!LoadJSON()) return;
  SelectLanguages();
  DetectLanguage();
}

std::string_view LocalisationManager::CodeOf(Language language) {
  const int index = static_cast<int>(language);
  // A value outside the enum yields "EN" instead of reading past the array.
  return index >= 0 && index < kLanguageCount ? kCodes[index] : std::string_view("EN");
}

// The comparison is exact and case-sensitive: "FR" is found, "fr" is not.
std::optional<Language> LocalisationManager::FromCode(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (kCodes[i] == code) return static_cast<Language>(i);
  }
  return std::nullopt;
}

// Expects a bare language code: "pt" gives PT, while a longer tag such as "pt-BR" matches no entry
// and ends as EN.
Language LocalisationManager::ForSystemLanguage(std::string_view isoCode) {
  struct Entry {
    std::string_view iso;
    Language language;
  };
  // Belarusian and Ukrainian players get Russian rather than English; every Chinese script gets
  // the Simplified table.
  static constexpr Entry kTable[] = {
      {"fr", Language::FR}, {"it", Language::IT}, {"de", Language::DE},    {"es", Language::ES},
      {"ru", Language::RU}, {"be", Language::RU}, {"uk", Language::RU},    {"vi", Language::VI},
      {"tr", Language::TR}, {"pt", Language::PT}, {"zh", Language::ZH_CN}, {"ja", Language::JA},
      {"ko", Language::KO},
  };
  for (const Entry& entry : kTable) {
    if (entry.iso == isoCode) return entry.language;
  }
  return Language::EN;
}

bool LocalisationManager::Offers(Language language) const {
  const bool* flags[kLanguageCount] = {&EN, &FR, &IT, &DE, &ES, &RU, &VI, &TR, &PT, &ZH_CN, &JA, &KO};
  const int index = static_cast<int>(language);
  return index >= 0 && index < kLanguageCount && *flags[index];
}

bool LocalisationManager::LoadJSON() {
  // Everything from an earlier load goes first, so a failed load leaves no stale table behind and
  // missing IDs are reported afresh.
  file.clear();
  itemData = nullptr;
  Reported().clear();
  std::optional<std::string> text = TextResources::Load(kResource);
  if (!text) return false;  // TextResources has said which file is missing
  file = std::move(*text);
  nlohmann::json parsed;
  std::string error;
  if (!ParseJson(file, parsed, &error)) {
    LogError("LOCALISATION", Cat(kResourceFile, ": ", error));
    return false;
  }
  const auto root = parsed.is_object() ? parsed.find("Localisation") : parsed.end();
  if (!parsed.is_object() || root == parsed.end() || !root->is_object()) {
    LogError("LOCALISATION", Cat(kResourceFile, ": no \"Localisation\" object at the top level"));
    return false;
  }
  // Only a document that passed the checks gets here; after a failure `itemData` stays null, which
  // GetValue reports as no table.
  itemData = std::move(parsed);
  return true;
}

void LocalisationManager::SelectLanguages() {
  for (int i = 0; i < kLanguageCount; ++i) {
    // Codes are added in enum order, which is therefore the order in which the language switch
    // steps.
    if (Offers(static_cast<Language>(i))) usedLang.emplace_back(kCodes[i]);
  }
}

void LocalisationManager::DetectLanguage() {
  const std::string stored = Prefs::GetString(kLangKey);
  if (!stored.empty()) {
    SetLanguage(stored);
    return;
  }
  Language language = ForSystemLanguage(Application::systemLanguage());
  if (!Offers(language)) language = Language::EN;
  // Assigned directly because SetLanguage would store it; until a language is chosen, each start
  // follows the system's.
  curLang = language;
  Announce(language, false);
}

void LocalisationManager::SetLanguage(const std::string& ln) {
  const std::optional<Language> language = FromCode(ln);
  curLang = language.value_or(Language::EN);
  // The resolved code is stored, not the argument: an unknown "XX" becomes EN and is saved as
  // "EN".
  Prefs::SetString(kLangKey, std::string(CodeOf(curLang)));
  Announce(curLang, true);
}

// Looks up the ID first and the current language's code inside it. Each way to fail is reported
// with its own reason and gives nullopt, so the caller decides what to show.
std::optional<std::string> LocalisationManager::GetValue(const std::string& name) {
  const auto root = itemData.is_object() ? itemData.find("Localisation") : itemData.end();
  if (!itemData.is_object() || root == itemData.end() || !root->is_object()) {
    ReportMissing(name, "no string table is loaded");
    return std::nullopt;
  }
  const auto entry = root->find(name);
  if (entry == root->end() || !entry->is_object()) {
    ReportMissing(name, "the ID is not in the string table");
    return std::nullopt;
  }
  const auto text = entry->find(std::string(CodeOf(curLang)));
  if (text == entry->end() || text->is_null() || text->is_structured()) {
    ReportMissing(name, "the ID has no text in this language");
    return std::nullopt;
  }
  // A plain value that is not a string is shown as its JSON text: 5 becomes "5".
  return text->is_string() ? text->get<std::string>() : text->dump();
}

namespace {

// Index of the current language among the offered ones, if it is offered.
std::optional<size_t> CurrentPosition(const std::vector<std::string>& used) {
  const auto it =
      std::find(used.begin(), used.end(), LocalisationManager::CodeOf(LocalisationManager::curLang));
  if (it == used.end()) return std::nullopt;
  return static_cast<size_t>(it - used.begin());
}

}  // namespace

void LocalisationManager::NextLangugage() {
  LocalisationManager* manager = instance.get();
  if (manager == nullptr) return;
  const std::vector<std::string>& used = manager->usedLang;
  const std::optional<size_t> position = CurrentPosition(used);
  // Also covers an empty list, which would make the modulo below divide by zero.
  if (!position) return;
  // Wraps at the end: with 3 languages, position 2 goes to (2 + 1) % 3 = 0.
  SetLanguage(used[(*position + 1) % used.size()]);
}

void LocalisationManager::PrevLangugage() {
  LocalisationManager* manager = instance.get();
  if (manager == nullptr) return;
  const std::vector<std::string>& used = manager->usedLang;
  const std::optional<size_t> position = CurrentPosition(used);
  if (!position) return;
  // The size is added before 1 is taken off because size_t cannot go below zero: from position 0
  // of 3, (0 + 3 - 1) % 3 = 2.
  SetLanguage(used[(*position + used.size() - 1) % used.size()]);
}

// The scene's `defaultFont` applies to English only; every other language gets the built-in font
// role.
std::string LocalisationManager::LabelFont() {
  if (curLang != Language::EN) return std::string(kBuiltinFontRole);
  const LocalisationManager* manager = instance.get();
  return manager != nullptr ? manager->defaultFont : std::string(kDefaultFontRole);
}

// The values must stay the same as the initial ones of the static members above, so that a new
// engine starts as the first one did.
void LocalisationManager::Reset() {
  curLang = Language::RU;
  file.clear();
  itemData = nullptr;
  instance.Reset();
  Reported().clear();
}

}  // namespace hs
