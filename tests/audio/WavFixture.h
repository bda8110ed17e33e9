// Small WAV files written on the fly for the audio tests, in a temporary folder per test
// (tests/TempDir.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace hs::testing {

struct WavFormat {
  int sampleRate = 22050;
  int channels = 1;
  long long frames = 22050;
  bool extraChunk = false;  ///< Put a "LIST" chunk before the data, as editors do.
  bool truncate = false;    ///< Cut the file in the middle of its data.
};

inline void WriteTestWav(const std::filesystem::path& path, const WavFormat& format) {
  std::vector<unsigned char> b;
  auto u16 = [&](unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](unsigned long v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(t[i]));
  };
  const unsigned long data = static_cast<unsigned long>(format.frames * format.channels * 2);
  const unsigned long list = format.extraChunk ? 8 + 5 + 1 : 0;  // odd size, padded
  tag("RIFF");
  u32(4 + 24 + list + 8 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<unsigned>(format.channels));
  u32(static_cast<unsigned long>(format.sampleRate));
  u32(static_cast<unsigned long>(format.sampleRate * format.channels * 2));
  u16(static_cast<unsigned>(format.channels * 2));
  u16(16);
  if (format.extraChunk) {
    tag("LIST");
    u32(5);
    for (const char c : {'I', 'N', 'F', 'O', 'x', '\0'}) b.push_back(static_cast<unsigned char>(c));
  }
  tag("data");
  u32(data);
  for (long long i = 0; i < format.frames * format.channels; ++i) u16(static_cast<unsigned>((i * 97) & 0x0FFF));
  if (format.truncate) b.resize(b.size() - data / 2);
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return;
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

}  // namespace hs::testing
