#include "tests/localisation/LocalisationTestSupport.h"

#include "core/GameRegistry.h"
#include "localisation/LocalisedText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/storage/TextResources.h"

#include <cstdlib>

namespace hs::test {

namespace {

constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

EngineConfig Config() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterLocalisationComponents();
    Registry().Register<TestLabel>("TestLabel");
  }
  EngineConfig config;
  config.dataDir = std::string(HS_TEST_FIXTURES) + "/localisation/data";
  config.loadSettings = false;
  return config;
}

bool* OfferedFlag(LocalisationManager& m, LocalisationManager::Language language) {
  bool* flags[] = {&m.EN, &m.FR, &m.IT, &m.DE, &m.ES, &m.RU, &m.VI, &m.TR, &m.PT, &m.ZH_CN, &m.JA, &m.KO};
  return flags[static_cast<int>(language)];
}

}  // namespace

LocalisationTest::LocalisationTest() : engine(Config()), savedRoot_(TextResources::Root()) {
  SetLogToStderr(false);
  Prefs::Install(&prefs);
  LocalisationManager::Reset();
  for (const char* name : kLocaleVariables) {
    const char* value = std::getenv(name);
    savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    unsetenv(name);
  }
  TextResources::SetRoot(HS_DATA_DIR);
}

LocalisationTest::~LocalisationTest() {
  LocalisationManager::Reset();
  Prefs::Install(nullptr);
  TextResources::SetRoot(savedRoot_);
  for (const auto& [name, value] : savedEnv_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  SetLogToStderr(true);
}

void LocalisationTest::SetSystemLocale(const std::string& lang, const std::string& language) {
  for (const char* name : kLocaleVariables) unsetenv(name);
  if (!lang.empty()) setenv("LANG", lang.c_str(), 1);
  if (!language.empty()) setenv("LANGUAGE", language.c_str(), 1);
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

std::pair<TestLabel*, LocalisedText*> LocalisationTest::CreateLabel(const std::string& id, bool onUpdate,
                                                                    const std::string& text) {
  GameObject* object = engine.CreateObject("Label " + id);
  object->SetActive(false);
  auto* label = object->AddComponent<TestLabel>();
  label->SetText(text);
  auto* localised = object->AddComponent<LocalisedText>();
  localised->ID = id;
  localised->onUpdate = onUpdate;
  object->SetActive(true);
  return {label, localised};
}

}  // namespace hs::test
