// The interface language and the string table. The manager lives in the main scene; when it is
// created it loads the table (text resource "localisation"), notes which languages this build
// offers and picks the language: the player's stored choice, else the device's language, else
// English. Lookups and the current language are static, so any component can ask for a text once
// the manager exists.
#pragma once

#include "platform/engine/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

class LocalisationManager final : public Component {
 public:
  /// The interface languages; a value's name is its code in the table and in the "lang" key.
  enum class Language {
    EN = 0,
    FR = 1,
    IT = 2,
    DE = 3,
    ES = 4,
    RU = 5,
    VI = 6,
    TR = 7,
    PT = 8,
    ZH_CN = 9,
    JA = 10,
    KO = 11
  };
  static constexpr int kLanguageCount = 12;

  /// Current language; RU until a manager has been created (the table is empty then anyway).
  static Language curLang;
  /// Raw text of the resource, as last loaded.
  static std::string file;
  /// The parsed table; null when no table is loaded.
  static nlohmann::json itemData;
  /// The manager, set when it is created; empty once it is destroyed.
  static Ref<LocalisationManager> instance;

  /// Font of localised labels in English: a font role, family or file (see platform/ui/Fonts.h).
  std::string defaultFont = "default";
  /// Which languages this build offers (scene data).
  bool EN = false, FR = false, IT = false, DE = false, ES = false, RU = false;
  bool VI = false, TR = false, PT = false, ZH_CN = false, JA = false, KO = false;
  /// Codes of the offered languages in the fixed order EN … KO; filled when the manager is created.
  std::vector<std::string> usedLang;

  static void Reflect(TypeBuilder<LocalisationManager>& t);

  /// Creation: registers instance, loads the table, then (only when that worked) selects the
  /// offered languages and detects the language.
  void Awake() override;

  /// The text of ID name in the current language. Nothing, with one log line per ID and language,
  /// when the ID or its text in the current language is missing; callers keep their previous text.
  static std::optional<std::string> GetValue(const std::string& name);
  /// Makes the language with code ln current and stores its code under "lang". Codes other than
  /// the eleven non-English ones select EN (an unknown code is stored as "EN").
  static void SetLanguage(const std::string& ln);
  /// Steps to the next offered language (after the last comes the first); nothing when the current
  /// language is not offered or no manager exists.
  static void NextLangugage();
  /// Steps to the previous offered language (before the first comes the last).
  static void PrevLangugage();
  /// Reads and parses the resource into file and itemData. False, with one log line, when it is
  /// missing, malformed or has no "Localisation" object; no table is loaded then.
  static bool LoadJSON();
  /// The property CurLang.
  static Language CurLang() { return curLang; }
  static void SetCurLang(Language language) { curLang = language; }

  /// Appends the code of every offered language to usedLang, in the order EN … KO.
  void SelectLanguages();
  /// The stored "lang" if it is not empty (applied even if not offered), else the system language
  /// mapped by the language table (EN when unlisted or not offered). Nothing is stored.
  void DetectLanguage();

  /// The code of a language ("ZH_CN").
  static std::string_view CodeOf(Language language);
  /// The language of a code spelled exactly as in the table; nothing for any other text.
  static std::optional<Language> FromCode(std::string_view code);
  /// The language chosen for a system language given as an ISO 639 code ("uk" → RU); EN when the
  /// language is not one the game speaks.
  static Language ForSystemLanguage(std::string_view isoCode);
  /// The font localised labels use now: defaultFont of the manager in English (the default font
  /// role when there is no manager), the built-in font "Arial.ttf" for every other language.
  static std::string LabelFont();
  /// True when this manager offers the language.
  bool Offers(Language language) const;

  /// Forgets the table, the manager and the reported lookups and returns to RU, as before the first
  /// manager was created (a fresh start of the game inside one process: tests, tools).
  static void Reset();
};

}  // namespace hs
