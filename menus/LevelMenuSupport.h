// What the level menus (win, in-level, pause) share: the level being played, the requests that
// leave a level screen, the rewarded video's readiness, and when a key may act on a menu.
#pragma once

#include "services/StateAfterAd.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class GameObject;
class Menu;
class Universe;

namespace levelmenu {

/// The controller of the level scene being played, or nullptr (between levels, over a menu scene).
Universe* PlayedLevel();
/// Star list of a count: earned stars first ([1, 1, 0] for 2); none for a count outside 0 to 3.
std::optional<std::vector<int>> StarList(int count);
/// The transition request of a level exit: through the advertising manager's relay, or straight
/// to the game flow's action when there is no advertising manager.
void RequestTransition(StateAfterAd state);
/// A rewarded video is loaded and may be offered.
bool RewardedVideoReady();
/// Starts the rewarded video of a reward ("star", "skip"); nothing without a manager.
void ShowRewardedVideo(const std::string& gift);
/// Keys may act on a menu: it was shown before this frame and the shutter is open or opening, so
/// a key never starts a second transition behind a closing or closed curtain.
bool KeysMayAct(const Menu& menu, long long shownFrame);
/// Restart in a level: R.
bool RestartKeyDown();
/// Pause and resume: Esc.
bool PauseKeyDown();
/// "Next" on the win panel: Enter (either one).
bool NextKeyDown();
/// Activates or deactivates an object of the panel; an empty reference is skipped.
void SetShown(GameObject* object, bool shown);

}  // namespace levelmenu
}  // namespace hs
