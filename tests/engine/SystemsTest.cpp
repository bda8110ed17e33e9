// The table of system factories is one per process: a tool that swaps a factory for a stand-in
// (the level tool's null outside services) must leave the table as it found it.
#include "platform/engine/Systems.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace hs::test {
namespace {

// Carries a number so that a test can tell which factory built the system it got back.
struct Marked final : EngineSystem {
  explicit Marked(int m) : mark(m) {}
  int mark;
};

SystemFactories::Factory Making(int mark) {
  return [mark](Engine&) -> std::unique_ptr<EngineSystem> { return std::make_unique<Marked>(mark); };
}

// Returns 0 when no factory has the name, so the marks used by the tests start at 1. The cast is
// unchecked, so name must belong to a factory from Making. The engine is declared before the
// system and therefore outlives it.
int MarkOf(const std::string& name) {
  auto factory = SystemFactories::Find(name);
  if (!factory) return 0;
  Engine engine(FixtureConfig());
  auto system = factory(engine);
  return static_cast<Marked&>(*system).mark;
}

bool Listed(const std::string& name) {
  const auto names = SystemFactories::Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(SystemFactoriesTest, AStandInHoldsWhileItLivesAndTheFactoryBeforeComesBack) {
  SystemFactories::Add("test.scoped", 77, Making(1));
  {
    const ScopedSystemFactory standIn("test.scoped", 5, Making(2));
    EXPECT_EQ(MarkOf("test.scoped"), 2);
    int order = 0;
    SystemFactories::Find("test.scoped", &order);
    EXPECT_EQ(order, 5);
    {
      const ScopedSystemFactory inner("test.scoped", 6, Making(3));
      EXPECT_EQ(MarkOf("test.scoped"), 3);
    }
    EXPECT_EQ(MarkOf("test.scoped"), 2) << "nested stand-ins unwind in order";
  }
  int order = 0;
  SystemFactories::Find("test.scoped", &order);
  EXPECT_EQ(MarkOf("test.scoped"), 1);
  EXPECT_EQ(order, 77) << "the old factory keeps its place among the systems";
  // The table outlives the test, so the entry added by hand has to be taken out by hand.
  SystemFactories::Remove("test.scoped");
  EXPECT_FALSE(Listed("test.scoped"));
}

TEST(SystemFactoriesTest, AStandInForANameWithoutAFactoryLeavesNoneBehind) {
  ASSERT_FALSE(Listed("test.fresh"));
  {
    const ScopedSystemFactory standIn("test.fresh", 5, Making(4));
    EXPECT_TRUE(Listed("test.fresh"));
    EXPECT_EQ(MarkOf("test.fresh"), 4);
  }
  EXPECT_FALSE(Listed("test.fresh"));
  EXPECT_FALSE(SystemFactories::Find("test.fresh"));
}

}  // namespace
}  // namespace hs::test
