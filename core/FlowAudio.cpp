#include "core/FlowAudio.h"

namespace hs::flow {

// The sound manager is not part of the build yet; until it is, the flow runs silently and these
// are the only lines that change when it arrives.
void Click() {}

void ClearSounds() {}

void StopAmbient() {}

void PlayMusic(const std::string& /*name*/, bool /*loop*/, float /*volume*/) {}

}  // namespace hs::flow
