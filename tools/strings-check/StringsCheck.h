// Checks the string table against the fonts and against every place that asks for a text: the
// table's format, every text drawable by the font its language is shown in, and every ID that scene
// data, prefabs and code request present in all languages. Used by strings-check and the test suite.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hs {

/// Where an ID is asked for: "scenes/Main.json: Canvas/MainMenu/Play" or "menus/Stage.cpp:42".
using IdUses = std::map<std::string, std::vector<std::string>>;

struct StringsCheckOptions {
  std::filesystem::path dataDir;     ///< the game's data/ folder (resources/, scenes/, prefabs/)
  std::filesystem::path sourceRoot;  ///< the source tree whose game folders are scanned for IDs
  int pixelSize = 32;                ///< size at which glyph coverage is asked
};

/// The format faults of a parsed table: "Localisation" missing or not an object, entries that are
/// not objects, language codes missing, unknown (a misspelt code is silently ignored by the game),
/// not strings or empty.
std::vector<std::string> CheckTableFormat(const nlohmann::json& table);

/// One line per text that its language's font cannot fully draw, naming the characters. English
/// texts are drawn in englishFont, every other language in the built-in font "Arial.ttf".
std::vector<std::string> CheckTableGlyphs(const nlohmann::json& table, int pixelSize,
                                          const std::string& englishFont = "default");

/// The English font of the game: defaultFont of the main scene's LocalisationManager, else the
/// default font role.
std::string EnglishFont(const std::filesystem::path& dataDir);

/// Text IDs that scene and prefab files ask for: the ID of every LocalisedText, the localisation
/// keys of award and reminder entries. Files that cannot be read or parsed add a fault.
IdUses CollectDataIds(const std::filesystem::path& dataDir, std::vector<std::string>& faults);

/// Text IDs that game code asks for: string literals passed to LocalisationManager::GetValue in the
/// game folders, and the world names "world1" … "worldN" for every world of the main scene's game
/// manager (its flower table has one entry per world; five when no scene says otherwise).
IdUses CollectCodeIds(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataDir);

/// One line per used ID that is missing from the table or lacks a language.
std::vector<std::string> CheckIdsPresent(const nlohmann::json& table, const IdUses& uses);

/// Everything above on the real files; an empty list means the table is complete and drawable.
std::vector<std::string> RunStringsCheck(const StringsCheckOptions& options);

}  // namespace hs
