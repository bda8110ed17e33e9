// The level tool's solver: it finds the whole win of the first level and admits when a level
// cannot be won.
#include "tests/level/LevelTestSupport.h"
#include "tools/hs-level/Solver.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

TEST(LevelSolver, FindsACompleteWinOfTheFirstLevel) {
  const LevelSim sim(HS_DATA_DIR);
  const Solution s = Solve(sim, "Level_1_1");
  ASSERT_TRUE(s.found) << s.result.error;
  EXPECT_TRUE(s.complete);
  EXPECT_TRUE(s.result.win);
  EXPECT_EQ(s.result.flowers, 3);
  ASSERT_FALSE(s.plan.empty());
  EXPECT_EQ(s.plan[0].rope, "Rope");
  // The replay it writes plays the same win through the input path.
  EXPECT_TRUE(s.verified);
  const SimResult again = sim.RunReplay("Level_1_1", s.replay, s.result.winAt + 3.0, 60);
  EXPECT_TRUE(again.win);
  EXPECT_EQ(again.flowers, 3);
}

TEST(LevelSolver, SaysNoSolutionWhenTheGirlIsWalledOff) {
  const LevelSim sim(LevelFixtureData());
  const LevelFacts facts = sim.Inspect("LevelWalled");
  ASSERT_TRUE(facts.loaded) << facts.error;
  ASSERT_EQ(facts.ropes, std::vector<std::string>{"Rope"});
  // The rope does cut; the Boy drops onto the spikes.
  const SimResult dropped = sim.Run("LevelWalled", {{"Rope", 0.5}});
  ASSERT_EQ(dropped.cuts.size(), 1u);
  EXPECT_TRUE(dropped.lose);
  const Solution s = Solve(sim, "LevelWalled");
  EXPECT_FALSE(s.found);
  EXPECT_FALSE(s.result.win);
  EXPECT_GT(s.simulations, 1);
}

}  // namespace
}  // namespace hs::test
