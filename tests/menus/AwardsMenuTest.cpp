// The awards on the real main scene: the social button's "Follower" with its pop-up, sound and
// badge; the awards list with open and locked rows; the badge going off when the list opens;
// award texts in a font that has their language's glyphs.
#include "localisation/LocalisationManager.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AwardGUI.h"
#include "services/SocialManager.h"
#include "tests/menus/MapTestSupport.h"

#include <ostream>

namespace hs::test {
namespace {

class AwardsMenuTest : public MapFixture {
 protected:
  // Reads the badge's own flag, not the hierarchy, so the answer is about the badge itself even
  // when the main menu above it is switched off.
  bool BadgeOn() { return Object("Canvas/MainMenu/Awards/New").activeSelf(); }
  // Rows count from 1. An empty child leaves a trailing slash, so Row(3, "") is
  // "Canvas/AwardsMenu/Panel/Rows/Award3/", and the object lookup has to take that as the row
  // itself.
  std::string Row(int n, const std::string& child) { return "Canvas/AwardsMenu/Panel/Rows/Award" + std::to_string(n) + "/" + child; }
};

TEST_F(AwardsMenuTest, TheSocialButtonOpensFollowerOneAndAHalfSecondsLaterAndOnlyOnce) {
  Start();
  EXPECT_TRUE(Object("Canvas/MainMenu/Awards").activeSelf()) << "the awards list exists";
  EXPECT_FALSE(BadgeOn());
  capture.recorder().Clear();
  ASSERT_TRUE(Click("Canvas/MainMenu/Social"));
  // 1.4 s and then 0.2 s more bracket the delay of 1.5 s: nothing may have happened at 1.4, and
  // everything must be there at 1.6.
  Run(1.4);
  EXPECT_EQ(Index("award", "", ""), -1);
  EXPECT_EQ(Prefs::GetInt("Follower"), 0);
  Run(0.2);
  const long opened = Index("award", "name", "Follower");
  // Index gives -1 when no event matches, and cast to size_t that would be a huge subscript, so
  // the test must stop here before the event is read.
  ASSERT_GE(opened, 0);
  const auto& e = capture.recorder().events()[static_cast<size_t>(opened)];
  EXPECT_EQ(e["steps"], 1);
  EXPECT_EQ(e["opened"], true);
  const long sound = Index("sound", "clip", "ui_award");
  ASSERT_GE(sound, 0);
  EXPECT_EQ(capture.recorder().events()[static_cast<size_t>(sound)]["channel"], "First");
  EXPECT_TRUE(AwardGUI::instance->Showing());
  EXPECT_EQ(AwardGUI::instance->awardDescription->text, "Follower");
  EXPECT_TRUE(SocialManager::instance->getAchievementByName("Follower")->isOpen);
  Run(0.1);
  EXPECT_TRUE(BadgeOn());

  // The recorder is cleared only after the pop-up has had time to close, so the counts below cover
  // the repeated clicks alone.
  Run(4.0);
  EXPECT_FALSE(AwardGUI::instance->award->activeSelf()) << "the pop-up closes by itself";
  capture.recorder().Clear();
  ASSERT_TRUE(Click("Canvas/MainMenu/Social"));
  ASSERT_TRUE(Click("Canvas/MainMenu/Social"));
  // Longer than the 1.5 s delay, so a second award from either click would have shown up by now.
  Run(2.0);
  EXPECT_EQ(Count("award"), 0);
  EXPECT_EQ(Index("sound", "clip", "ui_award"), -1);
  EXPECT_EQ(Prefs::GetInt("Follower"), 1);
  EXPECT_FALSE(AwardGUI::instance->award->activeSelf());
}

TEST_F(AwardsMenuTest, OpeningTheListTurnsTheBadgeOffAndShowsEachAwardOpenOrLocked) {
  Start([] {
    Prefs::SetInt("Follower", 1);
    Prefs::SetInt("newItem", 1);
  });
  Run(0.1);
  EXPECT_TRUE(BadgeOn());
  ASSERT_TRUE(Click("Canvas/MainMenu/Awards"));
  Run(0.5);
  EXPECT_EQ(Prefs::GetInt("newItem"), 0);
  EXPECT_FALSE(BadgeOn());
  const size_t rows = SocialManager::instance->achievements.size();
  // A short or empty list would let the loop below pass without checking much, hence the lower
  // bound.
  ASSERT_GE(rows, 9u);
  for (size_t n = 1; n <= rows; ++n) {
    SCOPED_TRACE(n);
    const bool open = n == 1;  // "Follower" is the first entry
    const int i = static_cast<int>(n);
    EXPECT_TRUE(Object(Row(i, "")).activeSelf()) << "the table covers every row";
    EXPECT_EQ(Object(Row(i, "Icon/Picture")).activeSelf(), open);
    EXPECT_EQ(Object(Row(i, "Icon/Lock")).activeSelf(), !open);
    EXPECT_EQ(Object(Row(i, "Icon")).GetComponent<Button>()->interactable, open);
    EXPECT_FALSE(Object(Row(i, "Name")).GetComponent<Text>()->text.empty());
    EXPECT_FALSE(Object(Row(i, "Description")).GetComponent<Text>()->text.empty());
  }
  EXPECT_EQ(Object(Row(1, "Name")).GetComponent<Text>()->text, "Follower");
  // An open badge bounces when tapped; a locked one takes no tap.
  Click(Row(1, "Icon"));
  Click(Row(2, "Icon"));
  // The states are read only 0.05 s after the taps, while a bounce is still under way.
  Run(0.05);
  EXPECT_EQ(Object(Row(1, "Icon")).GetComponent<Animator>()->currentState(), "pop");
  EXPECT_EQ(Object(Row(2, "Icon")).GetComponent<Animator>()->currentState(), "idle");
  ASSERT_TRUE(Click("Canvas/AwardsMenu/Panel/Close"));
  Run(0.5);
  EXPECT_FALSE(menus().awadsMenu->onScene);
  EXPECT_TRUE(menus().mainMenu->onScene);
}

TEST_F(AwardsMenuTest, TheBadgeGoesOffWhenTheListOpensEvenWithNothingOpenAndEscClosesIt) {
  // No award is stored as open here, so the badge flag alone has to be cleared by opening the
  // list.
  Start([] { Prefs::SetInt("newItem", 1); });
  ASSERT_TRUE(Click("Canvas/MainMenu/Awards"));
  Run(0.2);
  EXPECT_FALSE(BadgeOn());
  EXPECT_EQ(Prefs::GetInt("newItem"), 0);
  Input::FeedKey("Escape", true);
  engine().Tick();
  Input::FeedKey("Escape", false);
  Run(0.5);
  EXPECT_FALSE(menus().awadsMenu->onScene);
  EXPECT_FALSE(menus().quitMenu->onScene) << "Esc closes the list, not the game";
  EXPECT_TRUE(menus().mainMenu->onScene);
}

struct FontCase {
  const char* lang;
  const char* font;
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.lang << " in " << c.font; }

class AwardFontTest : public AwardsMenuTest, public ::testing::WithParamInterface<FontCase> {};

// The list and the pop-up draw their texts in the font the localisation manager gives the
// language: CJK and Vietnamese need the built-in font, English keeps the game's own.
TEST_P(AwardFontTest, ListAndPopUpUseTheLanguagesFont) {
  const FontCase c = GetParam();
  Start([&] { Prefs::SetString("lang", c.lang); });
  ASSERT_TRUE(Click("Canvas/MainMenu/Awards"));
  Run(0.5);
  // Only the language is stored, so row 2 is still locked: locked rows must use the language's
  // font as well.
  const Text& name = *Object(Row(2, "Name")).GetComponent<Text>();
  EXPECT_EQ(name.font, c.font);
  // A missing key would make the expected text "?", which fails the check unless the label shows
  // the same.
  EXPECT_EQ(name.text, LocalisationManager::GetValue("award_first_win_name").value_or("?"));
  SocialManager::instance->ReportAchievemnt("FirstWin");
  Run(0.1);
  EXPECT_EQ(AwardGUI::instance->awardName->font, c.font);
  // In the pop-up the name label carries the "got_award" heading; the award's own name goes to the
  // description, as the "Follower" test reads it.
  EXPECT_EQ(AwardGUI::instance->awardName->text, LocalisationManager::GetValue("got_award").value_or("?"));
}

// Russian is expected in Arial.ttf too, beside the languages named above; only English stays with
// "default".
INSTANTIATE_TEST_SUITE_P(Languages, AwardFontTest,
                         ::testing::Values(FontCase{"EN", "default"}, FontCase{"VI", "Arial.ttf"},
                                           FontCase{"ZH_CN", "Arial.ttf"}, FontCase{"JA", "Arial.ttf"},
                                           FontCase{"RU", "Arial.ttf"}));

}  // namespace
}  // namespace hs::test
