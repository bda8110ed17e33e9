// The four effect channels. Each decides where an effect's object lives, which mixer group it
// plays to, and whether pausing for a rewarded video holds it.
#pragma once

namespace hs {

enum class SoundFXChannel {
  First = 0,   ///< Level sounds: an object in the active scene, held by Pause.
  Second = 1,  ///< Sounds that outlive a scene change: an object under the sound manager, held by Pause.
  Third = 2,   ///< Interface sounds: an object in the active scene, never held by Pause.
  Super = 3,   ///< One shared output under the sound manager; a new clip restarts it.
};

/// "First", "Second", "Third" or "Super".
const char* ToString(SoundFXChannel channel);

}  // namespace hs
