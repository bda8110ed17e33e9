// Registers every component type with the component registry. Registration lives here, on top of
// every game folder, so that no folder has to know the folders above it: each folder's types are
// registered by a Register…Components() of their own file in app/, and RegisterGameComponents()
// calls them all, the engine layer's first.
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
