// SDL2, opened when the engine first needs it: a window, a picture, an event, the system's
// language or a sound device. SDL stands on about fifty libraries (X11, Wayland, PulseAudio,
// ALSA, DRM...), mapped and relocated before main at every start, and a headless run that draws
// no picture never calls it. Every engine folder that wraps SDL calls it through this table.
#pragma once

#include "platform/engine/SharedLibrary.h"

#include <SDL.h>

// clang-format off
#define HS_SDL_FUNCTIONS(F)                                                                            \
  F(SDL_, AddEventWatch) F(SDL_, ConvertSurfaceFormat) F(SDL_, CreateRGBSurfaceWithFormat)            \
  F(SDL_, CreateRGBSurfaceWithFormatFrom) F(SDL_, CreateRenderer) F(SDL_, CreateSoftwareRenderer)     \
  F(SDL_, CreateTexture) F(SDL_, CreateTextureFromSurface) F(SDL_, CreateWindow) F(SDL_, DelEventWatch) \
  F(SDL_, DestroyRenderer) F(SDL_, DestroyTexture) F(SDL_, DestroyWindow) F(SDL_, FillRect)           \
  F(SDL_, FreeSurface) F(SDL_, GetCurrentAudioDriver) F(SDL_, GetDesktopDisplayMode)                  \
  F(SDL_, GetDisplayDPI) F(SDL_, GetError) F(SDL_, GetKeyName) F(SDL_, GetPreferredLocales)           \
  F(SDL_, GetRendererOutputSize) F(SDL_, GetWindowDisplayIndex) F(SDL_, GetWindowDisplayMode)         \
  F(SDL_, GetWindowFlags) F(SDL_, GetWindowFromID) F(SDL_, GetWindowSize) F(SDL_, HasIntersection)    \
  F(SDL_, InitSubSystem) F(SDL_, LockSurface) F(SDL_, MapRGBA) F(SDL_, OpenURL) F(SDL_, PollEvent)    \
  F(SDL_, QueryTexture) F(SDL_, QuitSubSystem) F(SDL_, RWFromConstMem) F(SDL_, RWFromFile)            \
  F(SDL_, RWclose) F(SDL_, RenderClear) F(SDL_, RenderCopy) F(SDL_, RenderCopyExF) F(SDL_, RenderFillRect) \
  F(SDL_, RenderFillRectF) F(SDL_, RenderGeometry) F(SDL_, RenderPresent) F(SDL_, RenderReadPixels)   \
  F(SDL_, RenderSetClipRect) F(SDL_, RenderSetViewport) F(SDL_, SetHint) F(SDL_, SetRenderDrawBlendMode) \
  F(SDL_, SetRenderDrawColor) F(SDL_, SetRenderTarget) F(SDL_, SetSurfaceBlendMode)                   \
  F(SDL_, SetTextureAlphaMod) F(SDL_, SetTextureBlendMode) F(SDL_, SetTextureColorMod)                \
  F(SDL_, SetTextureScaleMode) F(SDL_, SetWindowFullscreen) F(SDL_, SetWindowIcon) F(SDL_, UnionRect) \
  F(SDL_, UnlockSurface) F(SDL_, UpperBlit) F(SDL_, WasInit) F(SDL_, free)
// clang-format on

namespace hs {

/// The functions of SDL2 that the engine calls.
struct SdlApi {
  HS_SDL_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(SdlApi& api, SymbolBinder& binder) { HS_SDL_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION) }
};

/// SDL2's table, opened on the first call (thread-safe). The game's package depends on SDL2, so a
/// system without it is a broken installation: the program stops here with one line saying what
/// to install.
const SdlApi& Sdl();

/// Whether SDL2 is in the process already, opened through Sdl or linked by the program itself
/// (opens nothing; cheap enough to ask every frame): code that only asks about a state SDL would
/// be in (a subsystem started, a window) needs no SDL when it is not there.
bool SdlLoaded();

/// The library behind Sdl (for tests).
LazyLibraryBase& SdlLibrary();

}  // namespace hs
