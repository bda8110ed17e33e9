#include "platform/engine/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace hs {

namespace {
LazyLibrary<SdlApi>& Library() {
  // Never destroyed: back ends shut down from static destructors may still ask for it.
  static auto* library = new LazyLibrary<SdlApi>("SDL2", {"libSDL2-2.0.so.0"});
  return *library;
}
}  // namespace

LazyLibraryBase& SdlLibrary() { return Library(); }

const SdlApi& Sdl() {
  if (const SdlApi* api = Library().Get()) return *api;
  // From whichever thread asked (a picture may be rasterised on a worker): nothing can go on
  // without SDL, and the save is committed at the end of every frame.
  std::fprintf(stderr, "heartstrings: %s; install SDL2 (the package libsdl2-2.0-0)\n",
               Library().error().c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

bool SdlLoaded() {
  if (Library().ready()) return true;
  // A program that links SDL itself (the tests, the editor, the tools) has had it since exec, and
  // may have started it on its own: its table then costs a lookup, and loads nothing.
  static const bool linked = [] {
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle) dlclose(handle);  // drops only the reference RTLD_NOLOAD took
    return handle != nullptr;
  }();
  return linked && Library().Available();
}

}  // namespace hs
