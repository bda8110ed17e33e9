/*
 * Checks when a label takes its text and font from the current language. The fixture starts in
 * English with three languages offered; a test builds a label, changes the language through the
 * manager's static calls, advances frames and reads the Text back. A label with onUpdate follows
 * on the next tick, while one without it waits until it is enabled again. Complaints are counted
 * through an event recorder, which has to exist before the frames that cause them.
 */
#include "localisation/LocalisedText.h"

#include "localisation/LocalisationButton.h"
#include "localisation/LocalisationManager.h"
#include "platform/engine/EventLog.h"
#include "tests/localisation/LocalisationTestSupport.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

using L = LocalisationManager::Language;

class LocalisedTextTest : public LocalisationTest {
 protected:
  void SetUp() override {
    // The locale is set before the manager is created, because the manager takes its starting
    // language from it: en_US gives EN here, as ru_RU gives RU in the scene test at the end.
    SetSystemLocale("en_US.UTF-8");
    CreateManager({L::EN, L::FR, L::DE}, "DejaVu Sans");
  }
};

TEST_F(LocalisedTextTest, ALabelIsFilledWithTextAndFontWhenEnabled) {
  auto [label, text] = CreateLabel("play", false);
  EXPECT_EQ(label->text, "Play");
  EXPECT_EQ(label->font, "DejaVu Sans");
}

TEST_F(LocalisedTextTest, OnUpdateLabelFollowsALanguageChangeAtOnceTextAndFontTogether) {
  auto [label, text] = CreateLabel("play", true);
  engine.Tick();
  EXPECT_EQ(label->text, "Play");
  EXPECT_EQ(label->font, "DejaVu Sans");

  // English uses the default font given to the manager, but French reports Arial.ttf, so the
  // change has to replace the font as well as the text.
  LocalisationManager::SetLanguage("FR");
  engine.Tick();
  EXPECT_EQ(label->text, "Jouer");
  EXPECT_EQ(label->font, "Arial.ttf");
}

TEST_F(LocalisedTextTest, PlainLabelChangesOnlyWhenShownAgain) {
  auto [label, text] = CreateLabel("play", false);
  LocalisationManager::SetLanguage("FR");
  engine.RunFrames(3);
  EXPECT_EQ(label->text, "Play");
  EXPECT_EQ(label->font, "DejaVu Sans");

  // Three frames left the label in English; switching the object off and on enables the component
  // again, and that refills it.
  text->go().SetActive(false);
  text->go().SetActive(true);
  EXPECT_EQ(label->text, "Jouer");
  EXPECT_EQ(label->font, "Arial.ttf");
}

TEST_F(LocalisedTextTest, MissingIdKeepsThePreviousTextAndSaysSoOnce) {
  EventRecorder recorder;
  auto [label, text] = CreateLabel("no_such_text", true, "placeholder");
  engine.RunFrames(5);
  EXPECT_EQ(label->text, "placeholder");
  // Five frames ran with onUpdate set, so a complaint repeated per frame would give more than one
  // line. ASSERT stops the test before index 0 is read from an empty list.
  ASSERT_EQ(recorder.OfKind("log").size(), 1u);
  EXPECT_EQ(recorder.OfKind("log")[0]["msg"],
            "LOCALISATION: no text for \"no_such_text\" in EN: the ID is not in the string table");
}

TEST_F(LocalisedTextTest, ALabelWithoutATextFieldSaysSoOnceAndCrashesNothing) {
  EventRecorder recorder;
  GameObject* object = engine.CreateObject("Bare");
  object->SetActive(false);
  auto* text = object->AddComponent<LocalisedText>();
  text->ID = "play";
  text->onUpdate = true;
  object->SetActive(true);
  engine.RunFrames(3);
  ASSERT_EQ(recorder.OfKind("log").size(), 1u);
  EXPECT_EQ(recorder.OfKind("log")[0]["msg"],
            "LOCALISATION: LocalisedText \"play\" on Bare has no text label");
  // A label added later is picked up.
  auto* label = object->AddComponent<Text>();
  engine.Tick();
  EXPECT_EQ(label->text, "Play");
}

TEST_F(LocalisedTextTest, LanguageButtonShowsTheCurrentCode) {
  GameObject* object = engine.CreateObject("LanguageCode");
  auto* label = object->AddComponent<Text>();
  object->AddComponent<LocalisationButton>();
  engine.Tick();
  EXPECT_EQ(label->text, "EN");
  // EN is the first of the offered languages, so stepping back wraps round to the last one, DE.
  LocalisationManager::PrevLangugage();
  engine.Tick();
  EXPECT_EQ(label->text, "DE");
  // ZH_CN is not among the three offered languages; naming a code directly still selects it.
  LocalisationManager::SetLanguage("ZH_CN");
  engine.Tick();
  EXPECT_EQ(label->text, "ZH_CN");
}

// In the scene the title label comes before the manager; it is filled on its first frame, once
// the table is there, instead of failing.
TEST_F(LocalisationTest, LabelsOfTheMainSceneAreFilledEvenWhenTheyComeBeforeTheManager) {
  SetSystemLocale("ru_RU.UTF-8");
  EventRecorder recorder;
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Localisation"));
  engine.Tick();
  auto* title = engine.Find("Canvas/Title")->GetComponent<Text>();
  auto* code = engine.Find("Canvas/LanguageCode")->GetComponent<Text>();
  EXPECT_EQ(title->text, "Струны сердца");
  EXPECT_EQ(title->font, "Arial.ttf");
  EXPECT_EQ(code->text, "RU");
  EXPECT_TRUE(recorder.OfKind("log").empty());
}

}  // namespace
}  // namespace hs::test
