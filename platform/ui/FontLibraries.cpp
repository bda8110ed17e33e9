#include "platform/ui/FontLibraries.h"

namespace hs {

namespace {
LazyLibrary<TtfApi>& TtfTable() {
  // Never destroyed: back ends shut down from static destructors may still ask for it.
  static auto* library = new LazyLibrary<TtfApi>("SDL_ttf", {"libSDL2_ttf-2.0.so.0"});
  return *library;
}
LazyLibrary<FontconfigApi>& FontconfigTable() {
  // Never destroyed: back ends shut down from static destructors may still ask for it.
  static auto* library = new LazyLibrary<FontconfigApi>("fontconfig", {"libfontconfig.so.1"});
  return *library;
}
}  // namespace

const TtfApi* Ttf() { return TtfTable().Get(); }
const FontconfigApi* Fontconfig() { return FontconfigTable().Get(); }
LazyLibraryBase& TtfLibrary() { return TtfTable(); }
LazyLibraryBase& FontconfigLibrary() { return FontconfigTable(); }

}  // namespace hs
