// The level tool's test levels: the game's own data with the scenes of tests/tools/data/scenes in
// place of the game's, assembled once per run under /tmp (and removed at exit).
#pragma once

#include <string>

namespace hs::test {

std::string ToolFixtureData();
/// The path of a fixture level file.
std::string ToolFixtureFile(const std::string& level);

}  // namespace hs::test
