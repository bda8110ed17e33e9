// The action a level exit asks the advertising manager's transition relay for.
#pragma once

namespace hs {

enum class StateAfterAd { Next = 0, Restart = 1, Exit = 2 };

/// "Next", "Restart", "Exit".
const char* StateAfterAdName(StateAfterAd state);

}  // namespace hs
