/*
 * Turns one parsed string table, the scene and prefab data and the source tree into a flat list of
 * fault lines. RunStringsCheck parses the table once and passes it to the format and glyph checks.
 * It then gathers used IDs from two sides, a recursive walk over JSON files and a regex search
 * through source text, merges them into one map from ID to places, and looks each ID up. Checks
 * carry on after a fault where they can, so one run reports many. Fonts opened during the glyph
 * check are still open on return; closing them is left to the caller.
 */
#include "tools/strings-check/StringsCheck.h"

#include "localisation/LocalisationManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Fonts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string_view>

namespace hs {

namespace {

using Language = LocalisationManager::Language;

// Casts 0 to kLanguageCount - 1 to Language, so the enum values must run from zero without gaps.
// The order here is also the order of languages in the fault lists.
std::vector<std::string_view> Codes() {
  std::vector<std::string_view> codes;
  for (int i = 0; i < LocalisationManager::kLanguageCount; ++i) {
    codes.push_back(LocalisationManager::CodeOf(static_cast<Language>(i)));
  }
  return codes;
}

// The same rule as LocalisedText: English in the English font, everything else in the built-in one.
std::string FontFor(std::string_view code, const std::string& englishFont) {
  return code == "EN" ? englishFont : std::string(kBuiltinFontRole);
}

// Fields of award and reminder entries that hold localisation keys.
constexpr std::array<std::string_view, 4> kKeyFields = {"localised_Name", "localised_Description",
                                                        "title_ID_localised", "descriptions_ID_localised"};

bool IsCode(std::string_view key) { return LocalisationManager::FromCode(key).has_value(); }

// Pads to at least four hex digits, so 0xE9 becomes "U+00E9", while larger values simply grow
// longer. Even eight digits with the prefix and terminator take 11 of the 16 bytes.
std::string CodePointName(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// Encodes by range: a lead byte carrying the top bits, then continuation bytes of six bits each.
// U+00E9 takes the two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits are 0x29,
// giving 0xA9.
std::string ToUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Returns false, leaving text untouched, when the file cannot be opened. An empty file counts as
// read and gives an empty text, which then fails at the JSON parser.
bool ReadText(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// Searches subfolders too. A missing folder gives an empty list instead of an error, and sorting
// makes the order of faults independent of the order in which the file system lists entries.
std::vector<std::filesystem::path> JsonFilesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A component's fields are written beside its "type" (docs/scene-format.md).
const nlohmann::json* ComponentField(const nlohmann::json& component, const std::string& field) {
  const auto it = component.find(field);
  return it != component.end() ? &*it : nullptr;
}

// Inside a prefab instance a LocalisedText entry may only override other fields; its ID then
// comes from the prefab, which is checked on its own.
void WalkData(const nlohmann::json& node, const std::string& where, const std::string& objectPath,
              bool inInstance, IdUses& uses, std::vector<std::string>& faults) {
  // Array positions add nothing to the reported path; the items share the path of the object that
  // holds the array.
  if (node.is_array()) {
    for (const auto& item : node) WalkData(item, where, objectPath, inInstance, uses, faults);
    return;
  }
  if (!node.is_object()) return;
  // Once set, the flag holds for everything below this node. It is passed by value, so siblings of
  // the instance are not affected.
  inInstance = inInstance || node.contains("prefab");

  std::string path = objectPath;
  // An object with a "type" is a component, and its "name" would be one of its own fields, so it
  // does not extend the path.
  if (auto name = node.find("name"); name != node.end() && name->is_string() && !node.contains("type")) {
    path = path.empty() ? name->get<std::string>() : path + "/" + name->get<std::string>();
  }
  const std::string place = where + ": " + (path.empty() ? "(root)" : path);

  if (auto type = node.find("type"); type != node.end() && *type == "LocalisedText") {
    const nlohmann::json* id = ComponentField(node, "ID");
    // Only an absent ID is excused inside an instance. An ID that is present but empty or not a
    // string is still a fault, and a valid one is recorded as a use.
    if (id == nullptr && inInstance) {
      // an override of the prefab's label
    } else if (id == nullptr || !id->is_string() || id->get<std::string>().empty()) {
      faults.push_back(place + ": LocalisedText without an ID");
    } else {
      uses[id->get<std::string>()].push_back(place);
    }
  }
  // These fields are looked for on every object, whatever its type, because entries sit in nested
  // lists inside components. An empty value means no text is asked for.
  for (std::string_view field : kKeyFields) {
    if (auto it = node.find(std::string(field));
        it != node.end() && it->is_string() && !it->get<std::string>().empty()) {
      uses[it->get<std::string>()].push_back(place + " (" + std::string(field) + ")");
    }
  }
  for (const auto& [key, value] : node.items()) {
    if (value.is_structured()) WalkData(value, where, path, inInstance, uses, faults);
  }
}

// Calls fn with every component of the given type in the scene files, in file order.
void ForEachSceneComponent(const std::filesystem::path& dataDir, std::string_view type,
                           const std::function<void(const nlohmann::json&)>& fn) {
  for (const auto& file : JsonFilesIn(dataDir / "scenes")) {
    std::string text;
    if (!ReadText(file, text)) continue;
    // With exceptions turned off, a parse failure comes back as a discarded value. Such files are
    // passed over here, since CollectDataIds reports them for both scenes and prefabs.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) continue;
    // The pointers refer into doc, which stays unchanged during the walk. The last item pushed is
    // visited first, so within one file later siblings come before earlier ones.
    std::vector<const nlohmann::json*> stack = {&doc};
    while (!stack.empty()) {
      const nlohmann::json* node = stack.back();
      stack.pop_back();
      if (node->is_object()) {
        if (auto it = node->find("type"); it != node->end() && *it == type) fn(*node);
      }
      if (node->is_structured()) {
        for (const auto& item : *node) stack.push_back(&item);
      }
    }
  }
}

// Number of worlds: the length of the game manager's flower table, else five.
int WorldCount(const std::filesystem::path& dataDir) {
  // The longest table found wins. Zero afterwards means that no scene had a non-empty flower
  // table, and the fallback applies.
  int worlds = 0;
  ForEachSceneComponent(dataDir, "GameManager", [&](const nlohmann::json& component) {
    if (const nlohmann::json* flowers = ComponentField(component, "flowers");
        flowers && flowers->is_array()) {
      worlds = std::max(worlds, static_cast<int>(flowers->size()));
    }
  });
  return worlds > 0 ? worlds : 5;
}

}  // namespace

// The first three faults end the check at once, because without a root object there are no entries
// to look at. After that, each entry is checked and faults add up.
std::vector<std::string> CheckTableFormat(const nlohmann::json& table) {
  std::vector<std::string> faults;
  if (!table.is_object()) return {"the table is not a JSON object"};
  const auto root = table.find("Localisation");
  if (root == table.end()) return {"the table has no \"Localisation\" member"};
  if (!root->is_object()) return {"\"Localisation\" is not an object"};
  for (const auto& [id, entry] : root->items()) {
    if (!entry.is_object()) {
      faults.push_back(Cat("\"", id, "\" is not an object of texts"));
      continue;
    }
    for (std::string_view code : Codes()) {
      const auto text = entry.find(std::string(code));
      if (text == entry.end()) {
        faults.push_back(Cat("\"", id, "\" has no ", code, " text"));
      } else if (!text->is_string()) {
        faults.push_back(Cat("\"", id, "\" ", code, " is not a string"));
      } else if (text->get<std::string>().empty()) {
        faults.push_back(Cat("\"", id, "\" ", code, " is empty"));
      }
    }
    // The loop above finds missing codes, this one finds surplus ones. A misspelt code therefore
    // gives two lines: the proper code is missing and the misspelt one is unknown.
    for (const auto& [key, value] : entry.items()) {
      if (!IsCode(key)) faults.push_back(Cat("\"", id, "\" has an unknown language code \"", key, "\""));
    }
  }
  return faults;
}

std::vector<std::string> CheckTableGlyphs(const nlohmann::json& table, int pixelSize,
                                          const std::string& englishFont) {
  std::vector<std::string> faults;
  const auto root = table.find("Localisation");
  // A malformed table yields no faults here, as CheckTableFormat already reports it. The same goes
  // for the entries and texts skipped below.
  if (!table.is_object() || root == table.end() || !root->is_object()) return faults;
  for (std::string_view code : Codes()) {
    const std::string role = FontFor(code, englishFont);
    TTF_Font* font = OpenFont(role, pixelSize);
    // Reported once per language instead of once per text, since without a font none of that
    // language's texts can be tested.
    if (font == nullptr) {
      faults.push_back(Cat("no font can be opened for \"", role, "\", used by ", code));
      continue;
    }
    const std::string& family = ResolveFont(role).family;
    for (const auto& [id, entry] : root->items()) {
      if (!entry.is_object()) continue;
      const auto text = entry.find(std::string(code));
      if (text == entry.end() || !text->is_string()) continue;
      const std::vector<char32_t> missing = MissingGlyphs(font, text->get_ref<const std::string&>());
      if (missing.empty()) continue;
      std::string list;
      for (char32_t cp : missing) {
        if (!list.empty()) list += ", ";
        // Shows number and character together, as in "U+00E9 é", because the character alone may
        // be invisible or look like another.
        list += CodePointName(cp) + " " + ToUtf8(cp);
      }
      faults.push_back(Cat("\"", id, "\" ", code, ": ", family, " has no glyph for ", list));
    }
  }
  return faults;
}

// Continues past unreadable and malformed files, so the returned map may be incomplete whenever
// faults has grown.
IdUses CollectDataIds(const std::filesystem::path& dataDir, std::vector<std::string>& faults) {
  IdUses uses;
  for (const char* folder : {"scenes", "prefabs"}) {
    for (const auto& file : JsonFilesIn(dataDir / folder)) {
      const std::string where = std::filesystem::relative(file, dataDir).generic_string();
      std::string text;
      if (!ReadText(file, text)) {
        faults.push_back(where + ": cannot be read");
        continue;
      }
      try {
        // Parsing finishes before the walk starts, so a file with a syntax error adds one fault
        // and no uses.
        WalkData(nlohmann::json::parse(text), where, "", false, uses, faults);
      } catch (const nlohmann::json::exception& error) {
        faults.push_back(where + ": " + error.what());
      }
    }
  }
  return uses;
}

IdUses CollectCodeIds(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataDir) {
  IdUses uses;
  // Matches a call whose whole argument is one plain literal. A literal with a backslash, or one
  // joined to something else, does not match. The search runs over the full text and \s also
  // matches newlines, so a call split over lines is found.
  const std::regex call(R"(LocalisationManager\s*::\s*GetValue\s*\(\s*"([^"\\]*)\"\s*\))");
  for (const char* folder : {"app", "core", "level", "menus", "audio", "localisation", "services"}) {
    std::error_code error;
    const std::filesystem::path dir = sourceRoot / folder;
    if (!std::filesystem::is_directory(dir, error)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::string text;
      if (!ReadText(file, text)) continue;
      const std::string where = std::filesystem::relative(file, sourceRoot).generic_string();
      for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator();
           ++it) {
        const auto line = 1 + std::count(text.begin(), text.begin() + it->position(0), '\n');
        uses[(*it)[1].str()].push_back(Cat(where, ":", line));
      }
    }
  }
  // The stage map composes these at run time ("world" followed by the plate's number).
  const int worlds = WorldCount(dataDir);
  // Numbering starts at 1, so five worlds add "world1" to "world5".
  for (int world = 1; world <= worlds; ++world) uses[Cat("world", world)].push_back("stage map plate");
  return uses;
}

// The callback overwrites font each time, so if several components name a default font, the last
// one visited decides.
std::string EnglishFont(const std::filesystem::path& dataDir) {
  std::string font(kDefaultFontRole);
  ForEachSceneComponent(dataDir, "LocalisationManager", [&](const nlohmann::json& component) {
    if (const nlohmann::json* value = ComponentField(component, "defaultFont"); value && value->is_string()) {
      font = value->get<std::string>();
    }
  });
  return font;
}

std::vector<std::string> CheckIdsPresent(const nlohmann::json& table, const IdUses& uses) {
  std::vector<std::string> faults;
  // Takes the place of a missing or malformed root, so that every used ID is then reported as
  // absent.
  const nlohmann::json empty = nlohmann::json::object();
  const nlohmann::json* root = &empty;
  if (table.is_object()) {
    if (auto it = table.find("Localisation"); it != table.end() && it->is_object()) root = &*it;
  }
  for (const auto& [id, places] : uses) {
    // Names the first place and adds an ellipsis when there are more, which keeps a widely used ID
    // to one line.
    const std::string where = places.empty()
                                  ? std::string()
                                  : " (used by " + places.front() + (places.size() > 1 ? ", …" : "") + ")";
    const auto entry = root->find(id);
    if (entry == root->end() || !entry->is_object()) {
      faults.push_back(Cat("\"", id, "\" is not in the table", where));
      continue;
    }
    // An empty string passes here, because CheckTableFormat reports it. A missing text of a used
    // ID is reported by both checks, here with the place that needs it.
    for (std::string_view code : Codes()) {
      const auto text = entry->find(std::string(code));
      if (text == entry->end() || !text->is_string()) {
        faults.push_back(Cat("\"", id, "\" has no ", code, " text", where));
      }
    }
  }
  return faults;
}

std::vector<std::string> RunStringsCheck(const StringsCheckOptions& options) {
  const std::filesystem::path tableFile = options.dataDir / "resources" / "localisation.json";
  std::string text;
  // Without a parsed table no other check can run, so a read or parse failure is returned as the
  // single fault.
  if (!ReadText(tableFile, text)) return {tableFile.string() + ": cannot be read"};
  nlohmann::json table;
  try {
    table = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    return {tableFile.string() + ": " + error.what()};
  }
  std::vector<std::string> faults = CheckTableFormat(table);
  for (auto& fault : CheckTableGlyphs(table, options.pixelSize, EnglishFont(options.dataDir))) {
    faults.push_back(std::move(fault));
  }
  IdUses uses = CollectDataIds(options.dataDir, faults);
  // Places from code are appended after those from data, so an ID used in both is reported with
  // its scene or prefab first.
  for (auto& [id, places] : CollectCodeIds(options.sourceRoot, options.dataDir)) {
    auto& all = uses[id];
    all.insert(all.end(), places.begin(), places.end());
  }
  for (auto& fault : CheckIdsPresent(table, uses)) faults.push_back(std::move(fault));
  return faults;
}

}  // namespace hs
