// Registers the component types of platform/audio with the component registry.
#pragma once

namespace hs {

void RegisterAudioComponents();

}  // namespace hs
