// Checks of a level file: it loads, its references resolve, it has both blobs, a camera with the
// level controller and the swipe input, and at most three flowers plus one super flower.
#pragma once

#include <string>
#include <vector>

namespace hs {

/// One line per fault; empty when the level is sound.
std::vector<std::string> ValidateLevel(const std::string& dataDir, const std::string& level);
/// Names of every Level_* scene in dataDir/scenes, sorted.
std::vector<std::string> ShippedLevels(const std::string& dataDir);

}  // namespace hs
