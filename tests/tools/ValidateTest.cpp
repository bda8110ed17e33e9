// The validator refuses each fault of a level with one line naming the file, the object and the
// fault; the shipped levels pass.
#include "tests/tools/ToolFixtures.h"
#include "platform/engine/DataPaths.h"
#include "tools/hs-level/LevelSim.h"
#include "tools/hs-level/Validate.h"

#include <gtest/gtest.h>

#include <ostream>

namespace hs::test {
namespace {

// One broken level and the single line it must give. The level name is also the test's name, so it
// must be unique and hold only letters and digits.
struct FaultCase {
  std::string level;  // a file of tests/tools/data/scenes
  std::string line;   // what follows "<file>: "
};

// GoogleTest finds this by argument lookup and prints the level name for a failing case instead of
// the whole struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.level; }

class LevelValidateFault : public ::testing::TestWithParam<FaultCase> {};

// Comparing the whole vector checks the count as well as the wording: a level that gives its
// expected line and a second one fails too. Each fixture level must therefore hold exactly one
// fault.
TEST_P(LevelValidateFault, GivesItsOneLine) {
  const FaultCase& c = GetParam();
  const std::string file = ToolFixtureFile(c.level);
  // As a shipped level would be checked: development helpers count.
  const auto faults = ValidateFile(hs::GameDataPaths().data.string(), file, true);
  EXPECT_EQ(faults, std::vector<std::string>{file + ": " + c.line});
}

// The numbers in the lines come from the fixture levels, so the two change together. In
// ToolGirlOutside, for example, x 4.50 lies beyond the right bound of 3.70 while y -3.35 is still
// above -5.80, so x alone puts her outside.
INSTANTIATE_TEST_SUITE_P(
    LevelTool, LevelValidateFault,
    ::testing::Values(
        FaultCase{"ToolHookTooClose",
                  "Rope: its hook Hook1 and weight BlobBoy are 0.50 apart; a rope needs at least 1.00 for its links"},
        FaultCase{"ToolPortalAlone", "PortalLone: a portal tagged \"PortalPair1\" without a partner (a portal needs exactly one)"},
        FaultCase{"ToolPortalThree",
                  "PortalExtra: a third portal tagged \"PortalPair1\" (the pair is PortalIn and PortalOut; a portal needs "
                  "exactly one partner)"},
        FaultCase{"ToolPortalTagReused", "Crate: carries the portal tag \"PortalPair1\" but is no portal (a portal jumps to it)"},
        FaultCase{"ToolTimerZero", "Flower2: a timed flower with a timer of 0.00 s (it must be more than 0)"},
        FaultCase{"ToolTimerNegative", "Flower2: a timed flower with a timer of -2.00 s (it must be more than 0)"},
        FaultCase{"ToolGirlOnSpikes", "BlobGirl: starts inside the spike SpikesLow"},
        FaultCase{"ToolGirlOutside",
                  "BlobGirl: starts at (4.50, -3.35), outside the level's bounds (x -3.70 to 3.70, y -5.80 to the top)"},
        FaultCase{"ToolTwoBoys", "BlobBoy2: a second Boy (the first is BlobBoy)"},
        FaultCase{"ToolTwoGirls", "BlobGirl2: a second Girl (the first is BlobGirl)"},
        FaultCase{"ToolUnblocker", "Opener: an Unblocker (a development helper that opens every level) in a shipped level"},
        FaultCase{"ToolHingeNoBody",
                  "HookNail: HingeJoint2D is connected to Flower1, which has no Rigidbody2D (a joint needs a body at both "
                  "ends)"},
        FaultCase{"ToolDoorUnknown",
                  "Door: a star door with index 5, which the game manager's doors table has no number of stars for (it "
                  "holds 0 to 4; the door would open at once)"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return param.param.level; });

// The lower bound on the count matters: with an empty list the loop would check nothing and the
// test would pass. It is an ASSERT so that the loop does not run on a short list.
TEST(LevelToolValidate, TheSoundFixtureAndEveryShippedLevelPass) {
  EXPECT_EQ(ValidateFile(hs::GameDataPaths().data.string(), ToolFixtureFile("ToolSound"), true), std::vector<std::string>{});
  const auto levels = ShippedLevels(hs::GameDataPaths().data.string());
  ASSERT_GE(levels.size(), 6u);
  for (const auto& level : levels) EXPECT_EQ(ValidateLevel(hs::GameDataPaths().data.string(), level), std::vector<std::string>{}) << level;
}

// A development helper is a fault only where the game ships the level.
TEST(LevelToolValidate, AnUnblockerOutsideTheShippedLevelsPasses) {
  // The same file gives a fault in the ToolUnblocker case above; the last argument alone differs.
  EXPECT_EQ(ValidateFile(hs::GameDataPaths().data.string(), ToolFixtureFile("ToolUnblocker"), false), std::vector<std::string>{});
}

// The doors' numbers live in the main scene: a level checked in a data folder without one is not
// held to them.
TEST(LevelToolValidate, DoorsAreCheckedOnlyAgainstAMainScene) {
  const std::string data = hs::GameDataPaths().data.string();
  const StagedLevel staged(data, ToolFixtureFile("ToolDoorUnknown"));
  // The staged folder is used only once staging has reported no error.
  ASSERT_EQ(staged.error(), "");
  EXPECT_EQ(ValidateLevel(staged.dataDir(), staged.level()), std::vector<std::string>{}) << "no main scene";
  ValidateOptions options;
  options.mainScene = data + "/scenes/Main.json";
  // The same staged level now gives one fault, because the options name a main scene outside the
  // staged folder. The wording is left to the ToolDoorUnknown case.
  EXPECT_EQ(ValidateLevel(staged.dataDir(), staged.level(), options).size(), 1u) << "the game's main scene";
}

// With no object to name, the line has "level" in that place.
TEST(LevelToolValidate, AMissingFileIsOneLine) {
  EXPECT_EQ(ValidateFile(hs::GameDataPaths().data.string(), "/nonexistent/Level_9_9.json"),
            std::vector<std::string>{"/nonexistent/Level_9_9.json: level: no such file"});
}

}  // namespace
}  // namespace hs::test
