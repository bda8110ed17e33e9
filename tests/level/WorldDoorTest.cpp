// The star doors of the shipped worlds, read from the game's own data: each later world's first
// level stands behind the door of its own number in the game manager's table, and that number
// can be reached with the flowers of the worlds before it.
#include "platform/engine/DataPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hs::test {
namespace {

namespace fs = std::filesystem;

constexpr int kLevelsPerWorld = 18;
constexpr int kFlowersPerLevel = 3;

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return nlohmann::json();
  return nlohmann::json::parse(in, nullptr, false);
}

/// The game manager's `doors` table in the main scene (empty when it cannot be read).
std::vector<int> DoorsTable() {
  const nlohmann::json main = ReadJson(GameDataPaths().data / "scenes" / "Main.json");
  if (!main.is_object() || !main["objects"].is_array()) return {};
  for (const auto& o : main["objects"]) {
    if (!o.is_object() || !o.contains("components") || !o["components"].is_array()) continue;
    for (const auto& c : o["components"]) {
      if (c.is_object() && c.value("type", "") == "GameManager" && c.contains("doors") && c["doors"].is_array())
        return c["doors"].get<std::vector<int>>();
    }
  }
  return {};
}

/// The `door` field of every Door component in a scene, prefab instances' overrides included.
std::vector<int> DoorsIn(const nlohmann::json& scene) {
  std::vector<int> found;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (!o.is_object()) return;
    if (o.contains("components") && o["components"].is_array()) {
      for (const auto& c : o["components"])
        if (c.is_object() && c.value("type", "") == "Door" && c.contains("door") && c["door"].is_number_integer())
          found.push_back(c["door"].get<int>());
    }
    if (o.contains("children") && o["children"].is_array())
      for (const auto& child : o["children"]) walk(child);
  };
  if (scene.is_object() && scene.contains("objects") && scene["objects"].is_array())
    for (const auto& o : scene["objects"]) walk(o);
  return found;
}

struct WorldCase {
  int world;
};
void PrintTo(const WorldCase& c, std::ostream* os) { *os << "world " << c.world; }

class WorldDoor : public ::testing::TestWithParam<WorldCase> {};

TEST_P(WorldDoor, FirstLevelStandsBehindItsOwnReachableDoor) {
  const int world = GetParam().world;
  const fs::path scenePath = GameDataPaths().data / "scenes" / ("Level_" + std::to_string(world) + "_1.json");
  if (!fs::exists(scenePath)) GTEST_SKIP() << "world " << world << " ships no levels yet";
  const nlohmann::json scene = ReadJson(scenePath);
  ASSERT_TRUE(scene.is_object()) << scenePath;

  const std::vector<int> doors = DoorsIn(scene);
  ASSERT_EQ(doors.size(), 1u) << "one star door in " << scenePath.filename();
  const int index = doors.front();
  EXPECT_EQ(index, world - 1) << "world " << world << "'s door is its own entry of the table";

  const std::vector<int> table = DoorsTable();
  ASSERT_GT(static_cast<int>(table.size()), index) << "the game manager's doors table holds that entry";
  const int need = table[static_cast<size_t>(index)];
  const int earlier = (world - 1) * kLevelsPerWorld * kFlowersPerLevel;
  EXPECT_LE(need, earlier) << "the door can be opened with the earlier worlds' flowers";
  if (index > 0) {
    EXPECT_GT(need, table[static_cast<size_t>(index - 1)]) << "each door needs more than the one before";
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, WorldDoor, ::testing::Values(WorldCase{2}, WorldCase{3}, WorldCase{4}, WorldCase{5}),
                         [](const auto& p) { return "World" + std::to_string(p.param.world); });

}  // namespace
}  // namespace hs::test
