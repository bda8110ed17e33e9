// A small world for localisation tests: an in-memory preference store, a chosen system language,
// the real string table (or a fixture), and a headless engine over tests/localisation/data.
#pragma once

#include "localisation/LocalisationManager.h"
#include "localisation/LocalisedText.h"
#include "platform/engine/Engine.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hs::test {

class LocalisationTest : public ::testing::Test {
 protected:
  using Language = LocalisationManager::Language;

  LocalisationTest();
  ~LocalisationTest() override;

  /// Poses as a device whose system locale is locale ("uk_UA.UTF-8"; "" for none).
  void SetSystemLocale(const std::string& locale);
  /// Serves text resources from a fixture folder instead of the real data/ (its resources/ subfolder).
  void UseResourcesFrom(const std::filesystem::path& dataDir);
  /// Creates the manager on a new object, offering exactly these languages.
  LocalisationManager* CreateManager(std::initializer_list<Language> offered,
                                     const std::string& defaultFont = "default");
  /// Creates an object with a label and a LocalisedText for id.
  std::pair<Text*, LocalisedText*> CreateLabel(const std::string& id, bool onUpdate,
                                               const std::string& text = "");

  static std::string Code() { return std::string(LocalisationManager::CodeOf(LocalisationManager::curLang)); }

  MemoryPrefStore prefs;
  Engine engine;
};

}  // namespace hs::test
