// A small world for localisation tests: an in-memory preference store, a chosen system language,
// the real string table (or a fixture), and a headless engine over tests/localisation/data.
#pragma once

#include "localisation/LocalisationManager.h"
#include "localisation/LocalisedText.h"
#include "localisation/TextField.h"
#include "platform/engine/Engine.h"
#include "platform/storage/PrefStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hs::test {

/// A text label as the interface will have one: text and font name, nothing drawn.
class TestLabel final : public Component, public TextField {
 public:
  const std::string& text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  const std::string& font() const override { return font_; }
  void SetFont(const std::string& font) override { font_ = font; }

 private:
  std::string text_;
  std::string font_;
};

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
  std::pair<TestLabel*, LocalisedText*> CreateLabel(const std::string& id, bool onUpdate,
                                                    const std::string& text = "");

  static std::string Code() { return std::string(LocalisationManager::CodeOf(LocalisationManager::curLang)); }

  MemoryPrefStore prefs;
  Engine engine;

 private:
  std::filesystem::path savedRoot_;
};

}  // namespace hs::test
