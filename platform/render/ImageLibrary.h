// SDL_image, opened when the first picture is decoded or written. It stands on the libraries of
// every format it reads (AVIF, JPEG XL, TIFF, WebP...), sixty of them, which a run that draws
// nothing (headless without a screenshot) should not map and relocate at each start.
#pragma once

#include "platform/engine/SharedLibrary.h"

#include <SDL_image.h>

namespace hs {

// clang-format off
#define HS_IMAGE_FUNCTIONS(F) \
  F(IMG_, Load) F(IMG_, Load_RW) F(IMG_, LoadPNG_RW) F(IMG_, LoadSizedSVG_RW) F(IMG_, SavePNG)
// clang-format on

/// The functions of SDL_image that the renderer calls.
struct ImageApi {
  HS_IMAGE_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(ImageApi& api, SymbolBinder& binder) { HS_IMAGE_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION) }
};

/// SDL_image's table, opened on the first call; nullptr when it cannot be loaded, which is
/// logged once ("RENDER: ..."): every picture then decodes to nothing, and is drawn as the
/// placeholder an unreadable art file gets.
const ImageApi* Images();

/// The library behind Images (for tests).
LazyLibraryBase& ImageLibrary();

}  // namespace hs
