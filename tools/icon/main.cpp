// hs-icon IN.svg SIZE OUT.png [SIZE OUT.png ...]: rasterises the game's icon at each size with the
// same SVG rasteriser the game draws its art with, for the desktop's icon theme (hicolor).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Returns 2 for a wrong call, the status a size out of range also gets; reading, drawing and
// writing failures return 1.
int Usage() {
  std::fprintf(stderr, "usage: hs-icon IN.svg SIZE OUT.png [SIZE OUT.png ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The program and the SVG take two places and the rest must be pairs: one pair makes argc 4,
  // while 5 would leave a size without a file.
  if (argc < 4 || (argc - 2) % 2 != 0) return Usage();
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "hs-icon: cannot read %s\n", argv[1]);
    return 1;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (svg.empty()) {
    std::fprintf(stderr, "hs-icon: %s is empty\n", argv[1]);
    return 1;
  }
  // Pairs are handled in turn, so pictures already written stay when a later pair fails.
  for (int i = 2; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 8 || size > 1024) {
      std::fprintf(stderr, "hs-icon: %s is not a size from 8 to 1024\n", argv[i]);
      return 2;
    }
    // Opened anew for each size because loading moves the read position. It points into svg
    // without copying.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* picture =
        rw ? IMG_LoadSizedSVG_RW(rw, static_cast<int>(size), static_cast<int>(size)) : nullptr;
    // The loader leaves its source open, so it is closed here on success and failure alike.
    if (rw) SDL_RWclose(rw);
    if (!picture) {
      std::fprintf(stderr, "hs-icon: %s: %s\n", argv[1], IMG_GetError());
      return 1;
    }
    // The loader keeps the drawing's proportions: one twice as wide as high, asked for at 64,
    // comes out 64 by 32.
    const bool square = picture->w == size && picture->h == size;
    // Saving is skipped for a picture that is not square, so no file is written for it.
    const bool saved = square && IMG_SavePNG(picture, argv[i + 1]) == 0;
    SDL_FreeSurface(picture);
    if (!square) {
      std::fprintf(stderr, "hs-icon: %s is not square\n", argv[1]);
      return 1;
    }
    if (!saved) {
      std::fprintf(stderr, "hs-icon: cannot write %s: %s\n", argv[i + 1], IMG_GetError());
      return 1;
    }
  }
  return 0;
}
