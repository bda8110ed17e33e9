// The generated sound library (the build tree's data/audio): every clip is there, in the format
// and size we ship, loops have no seam and nothing is driven into clipping.
#include "platform/audio/WavInfo.h"
#include "platform/engine/DataPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace hs {
namespace {

// Ends in a slash because clip names are appended to it directly.
const std::string kDir = hs::GameDataPaths().generated.string() + "/audio/";

// Reads the 16-bit samples of a WAV file by walking its chunks: 12 bytes of file header, then for
// each chunk a 4-byte tag, a 4-byte size and the content. A file that cannot be opened or has no
// "data" chunk gives an empty vector.
std::vector<std::int16_t> Samples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> out;
  for (std::size_t i = 12; i + 8 <= bytes.size();) {
    std::uint32_t size;
    std::memcpy(&size, &bytes[i + 4], 4);
    if (std::memcmp(&bytes[i], "data", 4) == 0) {
      // The stated size is limited to the bytes really present, so a cut-off file cannot cause a
      // read past the buffer. Halving turns bytes into samples.
      out.resize(std::min<std::size_t>(size, bytes.size() - i - 8) / 2);
      std::memcpy(out.data(), &bytes[i + 8], out.size() * 2);
      break;
    }
    // Chunks are padded to an even length: a chunk of 5 bytes moves the index by 8 + 5 + 1 = 14.
    i += 8 + size + (size & 1u);
  }
  return out;
}

// A click is a jump that stands out from the signal around it: compare the second differences
// that reach across the loop point with their RMS over the 512 samples on either side.
double SeamRatio(const std::vector<std::int16_t>& s) {
  const long long n = static_cast<long long>(s.size());
  // Wraps any index into the clip, so -1 of 100 samples becomes 99. The extra + n is needed
  // because % keeps the sign in C++. An empty clip would divide by zero, so callers check the size
  // first.
  auto at = [&](long long i) { return static_cast<double>(s[static_cast<std::size_t>((i % n + n) % n)]); };
  double seam = 0.0, energy = 0.0;
  int count = 0;
  for (long long i = -510; i < 512; ++i) {
    const double d2 = std::fabs(at(i) - 2.0 * at(i - 1) + at(i - 2));
    // Only these two differences mix samples from the end and the start: i = 0 uses -2, -1 and 0,
    // and i = 1 uses -1, 0 and 1. They stay out of the RMS so that a click cannot hide itself by
    // raising the average.
    if (i == 0 || i == 1) {
      seam = std::max(seam, d2);
    } else {
      energy += d2 * d2;
      ++count;
    }
  }
  // The floor of 1 prevents a division by zero around a silent loop point.
  return seam / std::max(1.0, std::sqrt(energy / count));
}

struct Clip {
  const char* name;
  bool loops;
};
const Clip kClips[] = {
    {"button_1", false},
    {"button_2", false},
    {"MoveOut", false},
    {"collect_flower", false},
    {"collect_super_flower", false},
    {"star", false},
    {"super_star", false},
    {"ui_award", false},
    {"sound_cut_1", false},
    {"sound_cut_2", false},
    {"portal", false},
    {"pop_1", false},
    {"pop_2", false},
    {"sound_love_1", false},
    {"sound_love_2", false},
    {"rain", true},
    {"wind", true},
    {"menuMusic", true},
    {"music", true},
    {"stage1music", true},
    {"stage2music", true},
    {"stage3music", true},
    {"stage4music", true},
    {"stage5music", true},
};

TEST(SoundLibrary, EveryClipIsThereInTheShippedFormat) {
  std::uintmax_t total = 0;
  for (const Clip& c : kClips) {
    const std::string path = kDir + c.name + ".wav";
    WavInfo info;
    std::string error;
    ASSERT_TRUE(ReadWavInfo(path, info, error)) << error;
    EXPECT_EQ(info.channels, 1) << c.name;
    EXPECT_EQ(info.bitsPerSample, 16) << c.name;
    EXPECT_EQ(info.sampleRate, 22050) << c.name;
    // The search is case-sensitive, so "menuMusic" needs its own comparison. Rain and wind loop
    // without being music and get no length limit.
    if (std::string(c.name).find("music") != std::string::npos || std::string(c.name) == "menuMusic") {
      EXPECT_GE(info.seconds(), 15.0) << c.name;
      EXPECT_LE(info.seconds(), 25.0) << c.name;
    } else if (!c.loops) {
      EXPECT_LT(info.seconds(), 3.0) << c.name << " is an effect";
    }
    total += std::filesystem::file_size(path);
  }
  EXPECT_LT(total, 10u * 1024u * 1024u);
}

TEST(SoundLibrary, LoopsAreSeamlessAndNothingClips) {
  for (const Clip& c : kClips) {
    const std::vector<std::int16_t> s = Samples(kDir + c.name + ".wav");
    ASSERT_GT(s.size(), 100u) << c.name;
    int peak = 0;
    double energy = 0.0;
    for (const std::int16_t v : s) {
      // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      energy += static_cast<double>(v) * v;
    }
    EXPECT_LT(peak, 32000) << c.name << " reaches full scale";
    // The RMS catches a clip that is almost silent apart from a single loud peak, which the peak
    // alone would not show.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 1000.0) << c.name << " is nearly silent";
    if (c.loops) {
      EXPECT_LE(SeamRatio(s), 4.0) << c.name << " clicks at its loop point";
    } else {
      // One-shots start and end at rest.
      EXPECT_LT(std::abs(s.front()), 200) << c.name;
      EXPECT_LT(std::abs(s.back()), 200) << c.name;
    }
  }
}

}  // namespace
}  // namespace hs
