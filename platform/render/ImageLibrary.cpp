#include "platform/render/ImageLibrary.h"

#include "platform/engine/Log.h"

#include <string>

namespace hs {

LazyLibraryBase& ImageLibrary() {
  // Never destroyed: back ends shut down from static destructors may still ask for it.
  static auto* library = new LazyLibrary<ImageApi>("SDL_image", {"libSDL2_image-2.0.so.0"});
  return *library;
}

const ImageApi* Images() {
  auto& library = static_cast<LazyLibrary<ImageApi>&>(ImageLibrary());
  std::string failure;
  const ImageApi* api = library.Get(&failure);
  if (!failure.empty()) LogError("RENDER", failure + "; pictures are drawn as placeholders");
  return api;
}

}  // namespace hs
