/*
 * Starts the localisation manager under different locales, stored choices and string tables, then
 * checks the current language, the stored code, the lookups and the log. The language is chosen
 * while the manager is being created, so the locale, the "lang" preference and the resource folder
 * must be set before CreateManager. A stored code wins over the locale, and a locale with no
 * offered match gives English. The current language and the instance are static, so a test that
 * starts several managers calls Reset between them.
 */
#include "localisation/LocalisationManager.h"

#include "platform/engine/EventLog.h"
#include "tests/TempDir.h"
#include "tests/localisation/LocalisationTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace hs::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using L = LocalisationManager::Language;

TEST_F(LocalisationTest, LanguageIsRussianUntilTheManagerExists) {
  EXPECT_EQ(LocalisationManager::curLang, L::RU);
  EXPECT_EQ(LocalisationManager::GetValue("play"), std::nullopt);  // no table yet
}

TEST_F(LocalisationTest, FirstStartPicksTheSystemLanguageWhenOffered) {
  const std::initializer_list<L> all = {L::EN, L::FR, L::IT, L::DE,    L::ES, L::RU,
                                        L::VI, L::TR, L::PT, L::ZH_CN, L::JA, L::KO};
  struct Case {
    const char* name;
    std::string locale;
    bool offerAll;  // otherwise only English
    L expected;
  };
  const std::vector<Case> cases = {
      {"Ukrainian with Russian offered", "uk_UA.UTF-8", true, L::RU},
      {"Ukrainian without Russian", "uk_UA.UTF-8", false, L::EN},
      {"Belarusian", "be_BY.UTF-8", true, L::RU},
      {"Polish is not spoken", "pl_PL.UTF-8", true, L::EN},
      {"Traditional Chinese gets the Chinese table", "zh_TW.UTF-8", true, L::ZH_CN},
      {"Brazilian Portuguese", "pt_BR.UTF-8", true, L::PT},
      {"Korean", "ko_KR.UTF-8", true, L::KO},
      {"German not offered", "de_DE.UTF-8", false, L::EN},
      {"no locale", "", true, L::EN},
  };
  for (const Case& c : cases) {
    // All three inputs are renewed for each case before the manager is created. A "lang" value
    // left in the preferences would win over the locale under test.
    LocalisationManager::Reset();
    prefs.DeleteAll();
    SetSystemLocale(c.locale);
    if (c.offerAll) {
      CreateManager(all);
    } else {
      // French is offered as well, so the EN expected for uk_UA and de_DE is a choice between two
      // languages and not the only possible result.
      CreateManager({L::EN, L::FR});
    }
    EXPECT_EQ(LocalisationManager::curLang, c.expected) << c.name;
    EXPECT_FALSE(prefs.HasKey("lang")) << c.name << ": a detected language is not stored";
  }
}

TEST_F(LocalisationTest, StoredChoiceWinsOverTheSystemLanguageAtEveryStart) {
  prefs.SetString("lang", "ZH_CN");
  for (const char* locale : {"de_DE.UTF-8", "ru_RU.UTF-8", ""}) {
    // Reset drops the manager's state but not the preferences: "lang" is written once before the
    // loop and still decides all three starts.
    LocalisationManager::Reset();
    SetSystemLocale(locale);
    CreateManager({L::EN, L::DE, L::RU, L::ZH_CN});
    EXPECT_EQ(LocalisationManager::curLang, L::ZH_CN) << locale;
    EXPECT_EQ(prefs.GetString("lang"), "ZH_CN");
  }
  EXPECT_EQ(LocalisationManager::GetValue("play"), "开始");
}

TEST_F(LocalisationTest, StoredCodesAreAppliedEvenWhenNotOfferedAndUnknownOnesBecomeEnglish) {
  prefs.SetString("lang", "JA");
  CreateManager({L::EN, L::DE});
  EXPECT_EQ(LocalisationManager::curLang, L::JA);
  LocalisationManager::NextLangugage();  // Japanese is not among the offered: stepping does nothing
  EXPECT_EQ(LocalisationManager::curLang, L::JA);
  EXPECT_EQ(prefs.GetString("lang"), "JA");

  // Codes must match exactly, case included: "zh_CN" is not taken for ZH_CN. An unknown code also
  // overwrites the stored value, so the first pass replaces JA with EN.
  for (const char* odd : {"xx", "en", "zh_CN", ""}) {
    LocalisationManager::SetLanguage(odd);
    EXPECT_EQ(LocalisationManager::curLang, L::EN) << odd;
    EXPECT_EQ(prefs.GetString("lang"), "EN") << odd;
  }
}

TEST_F(LocalisationTest, NextAndPreviousStepThroughTheOfferedLanguagesAndStoreEachStep) {
  SetSystemLocale("ru_RU.UTF-8");
  LocalisationManager* manager = CreateManager({L::RU, L::EN, L::DE});
  EXPECT_THAT(manager->usedLang, ElementsAre("EN", "DE", "RU"));  // fixed order, not the order offered
  ASSERT_EQ(LocalisationManager::curLang, L::RU);

  struct Step {
    bool next;
    L expected;
  };
  // With the order EN, DE, RU, stepping wraps at both ends: next from RU goes to EN, and the last
  // previous step goes from EN back to RU.
  const std::vector<Step> steps = {{true, L::EN},  {true, L::DE},  {true, L::RU},
                                   {false, L::DE}, {false, L::EN}, {false, L::RU}};
  for (const Step& step : steps) {
    // Removing the key first means the value read below must have been written by this very step.
    prefs.DeleteKey("lang");
    step.next ? LocalisationManager::NextLangugage() : LocalisationManager::PrevLangugage();
    EXPECT_EQ(LocalisationManager::curLang, step.expected);
    EXPECT_EQ(prefs.GetString("lang"), LocalisationManager::CodeOf(step.expected));
  }
}

TEST_F(LocalisationTest, FromRussianNextGivesEnglishAndPreviousGivesGerman) {
  SetSystemLocale("ru_RU.UTF-8");
  CreateManager({L::EN, L::DE, L::RU});
  LocalisationManager::NextLangugage();
  EXPECT_EQ(Code(), "EN");
  EXPECT_EQ(prefs.GetString("lang"), "EN");

  // Back to RU, the last of the three, so that the previous step lands on DE; from EN it would
  // wrap round to RU.
  LocalisationManager::SetLanguage("RU");
  LocalisationManager::PrevLangugage();
  EXPECT_EQ(Code(), "DE");
  EXPECT_EQ(prefs.GetString("lang"), "DE");
}

// With a single entry, a step in either direction wraps onto the same language.
TEST_F(LocalisationTest, OneOfferedLanguageStaysWhereItIs) {
  SetSystemLocale("fr_FR.UTF-8");
  CreateManager({L::FR});
  LocalisationManager::NextLangugage();
  EXPECT_EQ(Code(), "FR");
  LocalisationManager::PrevLangugage();
  EXPECT_EQ(Code(), "FR");
}

TEST_F(LocalisationTest, LanguageChangesAreInTheEventLog) {
  // Must be listening before the manager is created, because detecting the language is the first
  // of the two events. It is marked as not stored, while the step that follows, wrapping from DE
  // to EN, is marked as stored.
  EventRecorder recorder;
  SetSystemLocale("de_DE.UTF-8");
  CreateManager({L::EN, L::DE});
  LocalisationManager::NextLangugage();
  const auto events = recorder.OfKind("language");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["code"], "DE");
  EXPECT_EQ(events[0]["stored"], false);
  EXPECT_EQ(events[1]["code"], "EN");
  EXPECT_EQ(events[1]["stored"], true);
}

TEST_F(LocalisationTest, LookupsAnswerInTheCurrentLanguageAndReportEachMissingIdOnce) {
  SetSystemLocale("en_GB.UTF-8");
  CreateManager({L::EN, L::FR});
  EXPECT_EQ(LocalisationManager::GetValue("play"), "Play");
  EXPECT_EQ(LocalisationManager::GetValue("world1"), "Sunny Meadow");
  LocalisationManager::SetLanguage("FR");
  EXPECT_EQ(LocalisationManager::GetValue("play"), "Jouer");

  EventRecorder recorder;
  EXPECT_EQ(LocalisationManager::GetValue("world9"), std::nullopt);
  EXPECT_EQ(LocalisationManager::GetValue("world9"), std::nullopt);
  // German is not offered here but still becomes current, and the same ID is reported again
  // because missing IDs are remembered per language.
  LocalisationManager::SetLanguage("DE");
  EXPECT_EQ(LocalisationManager::GetValue("world9"), std::nullopt);
  const auto lines = recorder.OfKind("log");
  ASSERT_EQ(lines.size(), 2u);  // once for French, once for German
  EXPECT_EQ(lines[0]["msg"], "LOCALISATION: no text for \"world9\" in FR: the ID is not in the string table");
  EXPECT_THAT(lines[1]["msg"].get<std::string>(), HasSubstr("\"world9\" in DE"));
}

TEST_F(LocalisationTest, AnEntryWithoutTheCurrentLanguageFailsOnlyInThatLanguage) {
  // The resource folder has to be switched before the manager is created, since that is when the
  // table is read.
  UseResourcesFrom(std::string(HS_TEST_FIXTURES) + "/localisation/data");
  SetSystemLocale("it_IT.UTF-8");
  CreateManager({L::EN, L::IT});
  EventRecorder recorder;
  EXPECT_EQ(LocalisationManager::GetValue("english_only"), std::nullopt);
  // The message differs from the one for an unknown ID: here the entry exists and only its Italian
  // text is absent.
  ASSERT_EQ(recorder.OfKind("log").size(), 1u);
  EXPECT_EQ(recorder.OfKind("log")[0]["msg"],
            "LOCALISATION: no text for \"english_only\" in IT: the ID has no text in this language");
  LocalisationManager::SetLanguage("EN");
  EXPECT_EQ(LocalisationManager::GetValue("english_only"), "Only in English");
}

// A broken resource leaves the manager without a table or offered languages, in Russian; the game
// goes on and every lookup fails quietly.
TEST_F(LocalisationTest, MissingOrMalformedResourceLeavesNoLanguagesAndRussian) {
  const TempDir folder("localisation");
  const std::filesystem::path& root = folder.path();
  std::filesystem::create_directories(root / "resources");
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nothing: no file at all
    std::string line;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, "RESOURCES: text resource \"localisation\" not found"},
      {"malformed", "{\n  \"Localisation\": {\n    \"play\": {\"EN\" \"Play\"}\n  }\n}\n",
       "LOCALISATION: resources/localisation.json: malformed JSON at line 3, column 24"},
      {"no table object", "{\"Texts\": {}}",
       "LOCALISATION: resources/localisation.json: no \"Localisation\" object"},
      {"table not an object", "{\"Localisation\": []}",
       "LOCALISATION: resources/localisation.json: no \"Localisation\" object"},
  };
  UseResourcesFrom(root);
  SetSystemLocale("de_DE.UTF-8");
  // French is stored and offered, so it would be chosen if the table loaded; RU below therefore
  // shows that the failed load skips the choice altogether.
  prefs.SetString("lang", "FR");
  for (const Case& c : cases) {
    LocalisationManager::Reset();
    // Clears the previous case's file, so that the case without text really finds none. Removing a
    // file that does not exist is not an error.
    std::filesystem::remove(root / "resources" / "localisation.json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the manager reads it.
    if (c.text) std::ofstream(root / "resources" / "localisation.json") << *c.text;
    // A new recorder for each case, so the single expected line is counted from this start alone.
    EventRecorder recorder;
    LocalisationManager* manager = CreateManager({L::EN, L::DE, L::FR});
    EXPECT_EQ(LocalisationManager::instance.get(), manager) << c.name;
    EXPECT_THAT(manager->usedLang, IsEmpty()) << c.name;
    EXPECT_EQ(LocalisationManager::curLang, L::RU) << c.name << ": the stored FR is not applied";
    const auto lines = recorder.OfKind("log");
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_THAT(lines[0]["msg"].get<std::string>(), HasSubstr(c.line)) << c.name;
    EXPECT_EQ(LocalisationManager::GetValue("play"), std::nullopt) << c.name;
    // No languages are offered, so there is nothing to step to and Russian stays.
    LocalisationManager::NextLangugage();
    EXPECT_EQ(LocalisationManager::curLang, L::RU) << c.name;
  }
}

TEST_F(LocalisationTest, ManagerReadsItsLanguagesFromSceneData) {
  SetSystemLocale("ko_KR.UTF-8");
  // Loading the scene creates the manager here instead of CreateManager, so the locale has to be
  // set first in this case too.
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Localisation"));
  LocalisationManager* manager = LocalisationManager::instance.get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->defaultFont, "DejaVu Sans");
  EXPECT_THAT(manager->usedLang, ElementsAre("EN", "DE", "RU", "KO"));
  EXPECT_EQ(Code(), "KO");
}

}  // namespace
}  // namespace hs::test
