// The sounds the game flow and the menu framework ask for: the click of every button, clearing
// effects between screens, stopping the ambience and starting music, all through the sound
// manager when there is one.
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
