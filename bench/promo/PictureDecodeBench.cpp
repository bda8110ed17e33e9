// What turning a downloaded promotion picture into pixels costs: an icon (256 × 256) and a
// boot-up picture at the size cap (2048 × 2048), both PNG with a gradient, so compression does
// real work. The numbers say why decoding runs beside the game rather than on a frame.
#include <benchmark/benchmark.h>

#include "platform/render/RuntimeArt.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace hs {
namespace {

std::string GradientPng(int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 255 / size),
                                               static_cast<Uint8>(y * 255 / size), static_cast<Uint8>((x ^ y) & 255), 255);
    }
  }
  const std::string file = (std::filesystem::temp_directory_path() / ("hs-bench-promo-" + std::to_string(size) + ".png")).string();
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::remove(file.c_str());
  return bytes.str();
}

void BM_DecodePromoPicture(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const std::string png = GradientPng(size);
  for (auto _ : state) {
    auto picture = DecodePicture(png, 2048LL * 2048LL, nullptr);
    benchmark::DoNotOptimize(picture);
  }
  state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodePromoPicture)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hs
