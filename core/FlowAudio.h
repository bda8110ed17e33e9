// The sounds the game flow and the menu framework ask for: the click of every button, clearing
// effects between screens, stopping the ambience and starting music. They go to the sound
// manager's static helpers; this one place is what changes if that interface does.
#pragma once

#include <string>

namespace hs::flow {

/// The interface click every button plays before it acts.
void Click();
/// Stops and forgets every effect that is still playing.
void ClearSounds();
/// Stops the level's ambience (wind, rain).
void StopAmbient();
/// Starts a music clip by name.
void PlayMusic(const std::string& name, bool loop, float volume);

}  // namespace hs::flow
