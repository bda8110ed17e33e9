// SDL_ttf and fontconfig, opened when the first text is laid out or drawn. With FreeType,
// HarfBuzz, GLib and what they stand on they are a dozen libraries, and SDL_ttf brings SDL with
// it: a headless run that takes no picture sets no text and opens none of them.
#pragma once

#include "platform/engine/SharedLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

// clang-format off
#define HS_TTF_FUNCTIONS(F)                                                                         \
  F(TTF_, WasInit) F(TTF_, Init) F(TTF_, Quit) F(TTF_, OpenFontIndex) F(TTF_, CloseFont)            \
  F(TTF_, GlyphIsProvided32) F(TTF_, FontHeight) F(TTF_, FontLineSkip) F(TTF_, GetFontStyle)       \
  F(TTF_, SetFontStyle) F(TTF_, SizeUTF8) F(TTF_, RenderUTF8_Blended)
// clang-format on

// clang-format off
#define HS_FONTCONFIG_FUNCTIONS(F)                                                                    \
  F(Fc, InitLoadConfigAndFonts) F(Fc, ConfigDestroy) F(Fc, ConfigSubstitute) F(Fc, DefaultSubstitute) \
  F(Fc, FontMatch) F(Fc, PatternCreate) F(Fc, PatternDestroy) F(Fc, PatternAddString)                 \
  F(Fc, PatternGetString) F(Fc, PatternGetInteger) F(Fc, StrCmpIgnoreCase)
// clang-format on

namespace hs {

/// The functions of SDL_ttf that the interface calls.
struct TtfApi {
  HS_TTF_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(TtfApi& api, SymbolBinder& binder) { HS_TTF_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION) }
};

/// The functions of fontconfig that the font search calls.
struct FontconfigApi {
  HS_FONTCONFIG_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(FontconfigApi& api, SymbolBinder& binder) {
    HS_FONTCONFIG_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION)
  }
};

/// SDL_ttf's table, opened on the first call; nullptr when it cannot be loaded (the font search
/// then opens no font, and says so as for a font that cannot be opened). Every TTF_Font there is
/// came through it, so code holding a font may take the table as given.
const TtfApi* Ttf();
/// fontconfig's table, opened on the first call; nullptr when it cannot be loaded.
const FontconfigApi* Fontconfig();

/// The libraries behind Ttf and Fontconfig (for tests; and for shutting down only what opened).
LazyLibraryBase& TtfLibrary();
LazyLibraryBase& FontconfigLibrary();

}  // namespace hs
