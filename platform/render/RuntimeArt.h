// Pictures that arrive while the game runs (a promoted game's icon downloaded from the maker's
// database), drawn like any art file. The bytes are outside input: only PNG and JPEG are read,
// their size is checked from the header before any pixel is decoded, and a picture over the
// caller's pixel cap is refused. Decoding touches no renderer and may run on a worker thread;
// storing and drawing happen on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

/// A decoded picture, RGBA, rows top to bottom.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

/// Width and height read from a PNG or JPEG header; nothing for any other bytes.
std::optional<std::pair<int, int>> PeekPictureSize(std::string_view bytes);

/// Decodes PNG or JPEG bytes of at most `maxPixels` pixels (width × height). On failure returns
/// nothing and says why in `why` (one short phrase for a log line). Safe on any thread.
std::optional<DecodedPicture> DecodePicture(std::string_view bytes, long long maxPixels, std::string* why);

/// The store of run-time pictures. Each picture gets a fresh art path ("@runtime/7"), which an
/// Image or a sprite renderer draws like a file of data/art; releasing frees it, and the path then
/// draws the missing-art placeholder.
class RuntimeArt final {
 public:
  /// Keeps the picture and returns its art path.
  static std::string Put(DecodedPicture picture);
  /// Forgets a picture (unknown paths are ignored).
  static void Release(const std::string& path);
  /// The picture under an art path, or nullptr.
  static const DecodedPicture* Find(const std::string& path);
  /// True for a path of this store's form (whether or not it is still held).
  static bool IsRuntimePath(const std::string& path);
  /// Pictures held now.
  static size_t count();
  /// Counts releases, so caches know when to look for textures to drop.
  static long long releases();
};

}  // namespace hs
