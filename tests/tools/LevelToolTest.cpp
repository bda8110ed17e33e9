// The level tool's runs and search: planned cuts are swipes through the input path (so what a
// swipe starts, starts), every claim replays, copies and branches give what playing gives, and
// solve finds the best outcome the sweep finds.
#include "platform/engine/Log.h"
#include "platform/engine/DataPaths.h"
#include "tests/tools/ToolFixtures.h"
#include "platform/engine/DataPaths.h"
#include "tools/hs-level/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace hs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class LevelTool : public ::testing::Test {
 protected:
  void SetUp() override { SetLogToStderr(false); }
  void TearDown() override { SetLogToStderr(true); }
};

bool HasEvent(const SimResult& r, const std::string& kind) {
  return std::any_of(r.events.begin(), r.events.end(), [&](const std::string& e) { return e.find(" " + kind + " ") != std::string::npos; });
}

// The timed flower at the bottom wilts 0.3 s after the first cut, before the Boy gets there: the
// planned cut started its timer as a player's swipe does.
TEST_F(LevelTool, APlannedCutStartsTheTimedFlowers) {
  const LevelSim sim(ToolFixtureData());
  const SimResult r = sim.Run("ToolTimedFlower", {{"Rope", 0.5}});
  ASSERT_TRUE(r.loaded) << r.error;
  EXPECT_TRUE(r.exact());
  ASSERT_EQ(r.cuts.size(), 1u);
  EXPECT_EQ(r.cuts[0].rope, "Rope");
  EXPECT_NEAR(r.cuts[0].at, 0.5, 0.05);
  EXPECT_TRUE(HasEvent(r, "wilt"));
  EXPECT_TRUE(r.win);
  EXPECT_EQ(r.flowers, 2);
  // The swipe is in the replay, in world space, and the replay gives the same run.
  ASSERT_EQ(r.replay["inputs"].size(), 1u);
  EXPECT_EQ(r.replay["inputs"][0]["swipe"]["space"], "world");
  EXPECT_TRUE(sim.Reproduces("ToolTimedFlower", r, 60));
}

// Each planned cut is a swipe of its own (a finger of its own in the replay), and the replay of
// both gives the same run.
TEST_F(LevelTool, EveryPlannedCutIsASwipe) {
  const LevelSim sim(hs::GameDataPaths().data.string());
  const SimResult r = sim.Run("Level_1_2", {{"RopeL", 0.5}, {"RopeR", 0.6}});
  ASSERT_TRUE(r.loaded) << r.error;
  EXPECT_TRUE(r.exact()) << (r.faults.empty() ? "" : r.faults[0].what);
  ASSERT_EQ(r.cuts.size(), 2u);
  EXPECT_EQ(r.cuts[0].rope, "RopeL");
  EXPECT_EQ(r.cuts[1].rope, "RopeR");
  EXPECT_EQ(r.replay["inputs"].size(), 2u);
  EXPECT_TRUE(r.win || r.lose);
  EXPECT_TRUE(sim.Reproduces("Level_1_2", r, 60));
}

TEST_F(LevelTool, CutsThatCannotBeMadeAreFaultsOfThePlan) {
  const LevelSim sim(ToolFixtureData());
  const SimResult twice = sim.Run("ToolSound", {{"Rope", 0.5}, {"Rope", 0.8}});
  ASSERT_EQ(twice.faults.size(), 1u);
  EXPECT_EQ(twice.faults[0].what, "the rope was already cut");
  EXPECT_FALSE(twice.exact());
  const SimResult unknown = sim.Run("ToolSound", {{"Nope", 0.5}});
  ASSERT_EQ(unknown.faults.size(), 1u);
  EXPECT_EQ(unknown.faults[0].what, "there is no rope of that name");
}

// ToolSound's Boy hangs still: plans cut after the level came to rest are copies, shifted in time,
// of the plan cut at the moment of rest. Each copy must give what playing it gives.
TEST_F(LevelTool, CopiesFromRestGiveWhatPlayingGives) {
  const LevelSim sim(ToolFixtureData());
  SearchOptions o;
  o.horizon = 3.0;
  const Exploration e = Explore(sim, "ToolSound", o);
  ASSERT_TRUE(e.facts.loaded);
  EXPECT_GE(e.restFrom, 0.0);
  EXPECT_DOUBLE_EQ(e.horizon, 3.0);
  std::vector<const PlanOutcome*> copies;
  for (const auto& p : e.plans) {
    if (p.inferred) copies.push_back(&p);
  }
  ASSERT_GE(copies.size(), 10u);
  // The empty plan and one cut at every 0.1 s up to the horizon.
  EXPECT_EQ(Sweep(e).plans, 31u);
  for (const PlanOutcome* c : {copies.front(), copies[copies.size() / 2], copies.back()}) {
    const SimResult r = sim.Run("ToolSound", c->plan);
    EXPECT_EQ(r.win, c->win) << c->plan.back().at;
    EXPECT_EQ(r.flowers, c->flowers) << c->plan.back().at;
    EXPECT_NEAR(r.winAt, c->winAt, kFrame + 1e-6) << c->plan.back().at;
  }
}

// A flower the Boy touches while nobody cuts anything is given away: the run of the level left
// alone names it. ToolFreeFlower is ToolSound with its first flower moved up against the hanging
// Boy; in ToolSound every flower waits for the cut.
struct AloneCase {
  std::string level;
  std::vector<std::string> collected;
};

void PrintTo(const AloneCase& c, std::ostream* os) { *os << c.level; }

class LevelToolAlone : public ::testing::TestWithParam<AloneCase> {
 protected:
  void SetUp() override { SetLogToStderr(false); }
  void TearDown() override { SetLogToStderr(true); }
};

TEST_P(LevelToolAlone, FlowersCollectedWithoutInputAreNamed) {
  const LevelSim sim(ToolFixtureData());
  SearchOptions o;
  o.horizon = 0.5;
  const Exploration e = Explore(sim, GetParam().level, o);
  ASSERT_TRUE(e.facts.loaded) << e.facts.error;
  EXPECT_EQ(e.collectsAlone, GetParam().collected);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelToolAlone,
                         ::testing::Values(AloneCase{"ToolSound", {}}, AloneCase{"ToolFreeFlower", {"Flower1"}}),
                         [](const ::testing::TestParamInfo<AloneCase>& i) { return i.param.level; });

// Later cuts branch off the run of the earlier ones (in processes of their own, two at a time
// here); each branched plan must give what playing it from the start gives.
TEST_F(LevelTool, BranchedRunsGiveWhatPlayingFromTheStartGives) {
  const LevelSim sim(hs::GameDataPaths().data.string());
  SearchOptions o;
  o.horizon = 0.6;
  o.jobs = 2;
  const Exploration e = Explore(sim, "Level_1_2", o);
  ASSERT_TRUE(e.facts.loaded);
  ASSERT_EQ(e.facts.ropes, (std::vector<std::string>{"RopeL", "RopeR"}));
  // Empty plan; 6 first cuts of each rope; second cuts at the same time or later.
  const SweepFigures f = Sweep(e);
  EXPECT_EQ(f.plans, 1u + 12u + 2u * 21u - 6u) << "plans on the grid";
  int checked = 0;
  for (size_t i = 0; i < e.plans.size() && checked < 8; i += 5) {
    const PlanOutcome& p = e.plans[i];
    if (p.plan.size() < 2 || p.inferred) continue;
    const SimResult r = sim.Run("Level_1_2", p.plan);
    EXPECT_EQ(r.win, p.win);
    EXPECT_EQ(r.lose, p.lose);
    EXPECT_EQ(r.flowers, p.flowers);
    if (p.win) {
      EXPECT_NEAR(r.winAt, p.winAt, 1e-6);
    }
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

// Every win the sweep finds, solve finds (the best of them), and its replay gives it again.
TEST_F(LevelTool, SolveFindsTheBestOutcomeOfTheSweepAndItReplays) {
  const LevelSim sim(hs::GameDataPaths().data.string());
  SearchOptions o;
  o.horizon = 3.5;
  const Exploration e = Explore(sim, "Level_1_3", o);
  int best = -1;
  for (const auto& p : e.plans) best = std::max(best, p.exact ? OutcomeRank(p) : -1);
  ASSERT_GT(best, 0) << "Level_1_3 is won by cuts before 3.5 s";
  const SweepFigures f = Sweep(e);
  EXPECT_GT(f.wins, 0u);
  EXPECT_DOUBLE_EQ(f.winShare, static_cast<double>(f.wins) / static_cast<double>(f.plans));
  ASSERT_TRUE(f.narrowestWin && f.widestWin);
  EXPECT_LE(f.narrowestWin->width, f.widestWin->width);
  EXPECT_GT(f.refined, 0u) << "the edges of the windows are refined";

  const Solution s = Solve(sim, "Level_1_3", e);
  ASSERT_TRUE(s.found);
  PlanOutcome got;
  got.win = s.result.win;
  got.flowers = s.result.flowers;
  got.superFlower = s.result.superFlower;
  EXPECT_EQ(OutcomeRank(got), best);
  EXPECT_TRUE(s.verified);
  const SimResult again = sim.RunReplay("Level_1_3", s.replay, s.result.winAt + 2.0, 60);
  EXPECT_TRUE(again.win);
  EXPECT_EQ(again.flowers, s.result.flowers);
  EXPECT_NEAR(again.winAt, s.result.winAt, kFrame + 1e-6);
}

PlanOutcome Sample(double at, bool win, int flowers) {
  PlanOutcome o;
  o.plan = {{"Rope", at}};
  o.win = win;
  o.flowers = flowers;
  return o;
}

// Windows are runs of winning times of a plan's last cut; one that reaches the horizon is open
// and never the narrowest.
TEST(LevelToolWindows, RunsOfWinsWithTheirWidths) {
  Exploration e;
  e.horizon = 1.0;
  e.plans = {Sample(0.1, false, 0), Sample(0.2, true, 1), Sample(0.3, true, 3), Sample(0.32, true, 3),
             Sample(0.4, false, 0), Sample(0.9, true, 3), Sample(1.0, true, 3)};
  e.plans[3].onGrid = false;
  const auto wins = Windows(e, 0.02, false);
  ASSERT_EQ(wins.size(), 2u);
  EXPECT_DOUBLE_EQ(wins[0].from, 0.2);
  EXPECT_DOUBLE_EQ(wins[0].to, 0.32);
  EXPECT_NEAR(wins[0].width, 0.14, 1e-9);
  EXPECT_FALSE(wins[0].open);
  EXPECT_TRUE(wins[1].open);
  const auto threes = Windows(e, 0.02, true);
  ASSERT_EQ(threes.size(), 2u);
  EXPECT_NEAR(threes[0].width, 0.04, 1e-9);
  const SweepFigures f = Sweep(e);
  EXPECT_EQ(f.plans, 6u);
  EXPECT_EQ(f.refined, 1u);
  EXPECT_EQ(f.wins, 4u);
  EXPECT_EQ(f.threeFlowerWins, 3u);
  ASSERT_TRUE(f.narrowestWin && f.widestWin && f.narrowestThreeFlower);
  EXPECT_DOUBLE_EQ(f.narrowestWin->from, 0.2);
  EXPECT_NEAR(f.widestWin->width, 0.14, 1e-9);
  EXPECT_NEAR(f.narrowestThreeFlower->width, 0.04, 1e-9);
}

}  // namespace
}  // namespace hs::test
