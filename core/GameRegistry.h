// Registers every component type of the game with the component registry. Each game folder owns
// its Register…Components() in a file of its own.
#pragma once

namespace hs {

/// The platform's types and all of the game's; safe to call more than once.
void RegisterGameComponents();

void RegisterCoreComponents();
void RegisterLevelComponents();
void RegisterMenuComponents();
void RegisterGameAudioComponents();
void RegisterLocalisationComponents();
void RegisterServiceComponents();

}  // namespace hs
