/*
 * Brackets each test with process-wide replacements: the constructor installs the fixture's own
 * preferences, an empty system language and the resource root, and the destructor takes the
 * preferences out again. A test then normally picks a locale, creates a manager and adds labels
 * that read from it. Both creation helpers fill in their object while it is inactive, so that
 * activation finds the fields already set.
 */
#include "tests/localisation/LocalisationTestSupport.h"

#include "app/GameRegistry.h"
#include "localisation/LocalisedText.h"
#include "platform/PlatformRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/os/Application.h"
#include "platform/storage/TextResources.h"
#include "platform/engine/DataPaths.h"

namespace hs::test {

namespace {

// Runs in the constructor's initialiser list, so the component types are registered before the
// engine is built. The static flag keeps later fixtures in the same process from registering them
// again.
EngineConfig Config() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterUiComponents();
    RegisterLocalisationComponents();
  }
  EngineConfig config;
  config.dataDir = std::string(HS_TEST_FIXTURES) + "/localisation/data";
  config.loadSettings = false;
  return config;
}

// The enum value is used as the array index, so the flags must stand in the numeric order of
// Language. A language inserted in one place but not the other would switch on the wrong flag.
bool* OfferedFlag(LocalisationManager& m, LocalisationManager::Language language) {
  bool* flags[] = {&m.EN, &m.FR, &m.IT, &m.DE, &m.ES, &m.RU, &m.VI, &m.TR, &m.PT, &m.ZH_CN, &m.JA, &m.KO};
  return flags[static_cast<int>(language)];
}

}  // namespace

LocalisationTest::LocalisationTest() : engine(Config()) {
  SetLogToStderr(false);
  Prefs::Install(&prefs);
  Application::FakeSystemLanguageForTesting("");
  TextResources::SetRoot(hs::GameDataPaths().data.string());
}

LocalisationTest::~LocalisationTest() {
  // The language, the fakes and the resource root start over when the engine goes.
  Prefs::Install(nullptr);
  SetLogToStderr(true);
}

void LocalisationTest::SetSystemLocale(const std::string& locale) {
  Application::FakeSystemLanguageForTesting(locale);
}

void LocalisationTest::UseResourcesFrom(const std::filesystem::path& dataDir) {
  TextResources::SetRoot(dataDir);
}

LocalisationManager* LocalisationTest::CreateManager(std::initializer_list<Language> offered,
                                                     const std::string& defaultFont) {
  // Built on an inactive object so the scene-data fields are in place before creation runs.
  GameObject* object = engine.CreateObject("Localisation");
  object->SetActive(false);
  auto* manager = object->AddComponent<LocalisationManager>();
  manager->defaultFont = defaultFont;
  for (Language language : offered) *OfferedFlag(*manager, language) = true;
  object->SetActive(true);
  return manager;
}

std::pair<Text*, LocalisedText*> LocalisationTest::CreateLabel(const std::string& id, bool onUpdate,
                                                               const std::string& text) {
  GameObject* object = engine.CreateObject("Label " + id);
  // A LocalisedText without onUpdate fills its label when it is enabled, so the ID has to be set
  // before that moment.
  object->SetActive(false);
  auto* label = object->AddComponent<Text>();
  label->SetText(text);
  auto* localised = object->AddComponent<LocalisedText>();
  localised->ID = id;
  localised->onUpdate = onUpdate;
  object->SetActive(true);
  return {label, localised};
}

}  // namespace hs::test
