// The level tool's solver on the game's levels: it finds the whole win of the first level and
// admits when a level cannot be won; the validator names the faults of a broken level.
#include "tests/level/LevelTestSupport.h"
#include "platform/engine/DataPaths.h"
#include "tools/hs-level/Batch.h"
#include "tools/hs-level/Solver.h"
#include "tools/hs-level/Validate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hs::test {
namespace {

// The world's difficulty figure: Spearman's rank correlation, ties sharing their mean rank.
struct RankCase {
  const char* what;
  std::vector<double> a, b;
  double rho;
};
void PrintTo(const RankCase& c, std::ostream* os) { *os << c.what; }
class LevelRankCorrelation : public ::testing::TestWithParam<RankCase> {};
TEST_P(LevelRankCorrelation, MatchesByHand) {
  EXPECT_NEAR(RankCorrelation(GetParam().a, GetParam().b), GetParam().rho, 1e-9) << GetParam().what;
}
INSTANTIATE_TEST_SUITE_P(Cases, LevelRankCorrelation,
                         ::testing::Values(RankCase{"falling", {1, 2, 3, 4}, {0.9, 0.5, 0.2, 0.1}, -1.0},
                                           RankCase{"rising, not linear", {1, 2, 3, 4}, {0.01, 0.02, 0.5, 0.9}, 1.0},
                                           // ranks of b: 1, 2.5, 2.5, 4 → rho = 4.5 / sqrt(5 * 4.5)
                                           RankCase{"a tie", {1, 2, 3, 4}, {0.1, 0.3, 0.3, 0.7}, 0.9486832980505138},
                                           RankCase{"constant", {1, 2, 3}, {0.2, 0.2, 0.2}, 0.0},
                                           RankCase{"one value", {1}, {0.5}, 0.0}));

TEST(LevelSolver, FindsACompleteWinOfTheFirstLevel) {
  const LevelSim sim(hs::GameDataPaths().data.string());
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

// Five ropes (two on the Boy, three on the Girl) and a win in the first cuts: a search told to
// stop at the first win that collects everything, with no slack, ends there in every process it
// forks, instead of finishing the first cuts it has started.
struct SettleCase {
  const char* what;
  int jobs;
};
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.what; }
class LevelSolverSettles : public ::testing::TestWithParam<SettleCase> {};
TEST_P(LevelSolverSettles, AtTheFirstCompleteWin) {
  const LevelSim sim(LevelFixtureData());
  const LevelFacts facts = sim.Inspect("LevelManyRopes");
  ASSERT_TRUE(facts.loaded) << facts.error;
  ASSERT_EQ(facts.ropes.size(), 5u);
  SearchOptions o;
  o.horizon = 0.5;
  o.maxCuts = 2;
  o.jobs = GetParam().jobs;
  o.stopSlack = 0.0;
  const Solution quick = Solve(sim, "LevelManyRopes", o);
  ASSERT_TRUE(quick.found);
  EXPECT_TRUE(quick.complete);
  EXPECT_TRUE(quick.verified);
  EXPECT_TRUE(quick.stoppedEarly);
  EXPECT_FALSE(quick.truncated);
  // The same search with some slack goes on through the first cuts of that time.
  o.stopSlack = 0.3;
  const Solution slack = Solve(sim, "LevelManyRopes", o);
  ASSERT_TRUE(slack.complete);
  EXPECT_LT(quick.simulations * 4, slack.simulations);
}
INSTANTIATE_TEST_SUITE_P(Cases, LevelSolverSettles,
                         ::testing::Values(SettleCase{"one process", 1}, SettleCase{"two processes", 2}));

// A level with faults gets one line for each.
TEST(LevelValidate, FaultsAreNamed) {
  EXPECT_EQ(ValidateLevel(LevelFixtureData(), "LevelWalled"), std::vector<std::string>{});
  const auto faults = ValidateLevel(LevelFixtureData(), "LevelFaulty");
  auto has = [&](const std::string& part) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("no object \"NoHook\"")) << "an unresolved reference";
  EXPECT_TRUE(has("no object tagged \"Girl\""));
  EXPECT_TRUE(has("must be named \"BlobBoy\""));
  EXPECT_TRUE(has("no camera with a Universe"));
  EXPECT_TRUE(has("no InputManager"));
  EXPECT_TRUE(has("more than three flowers (4)"));
  const auto missing = ValidateLevel(hs::GameDataPaths().data.string(), "Level_9_99");
  ASSERT_FALSE(missing.empty());
  EXPECT_NE(missing[0].find("Level_9_99"), std::string::npos) << missing[0];
}

}  // namespace
}  // namespace hs::test
