// hs-soundgen OUTDIR: writes every clip of the game's sound library into OUTDIR as
// <name>.wav (16-bit mono PCM), then the index clips.txt (one file name a line), and prints each
// clip's length, loudness and peak.
#include "tools/soundgen/Library.h"
#include "tools/soundgen/Master.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// A loop point that stands out this much from the signal around it is heard as a click at every
// repetition (the clips score under 2.5; a cut through a tune typically scores 5 to 30).
constexpr double kMaxSeamRatio = 4.0;

int Run(const std::string& outDir) {
  using namespace hs::soundgen;
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "hs-soundgen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  std::filesystem::remove(outDir + "/clips.txt", ec);  // rewritten once every clip is
  std::uintmax_t totalBytes = 0;
  double totalSeconds = 0.0;
  std::printf("%-22s %-12s %7s %9s %9s %9s %6s\n", "clip", "category", "seconds", "rms dB", "gated dB",
              "peak dB", "seam");
  for (const Recipe& recipe : Library()) {
    Rng rng(SeedFromName(recipe.name));
    Buffer clip = recipe.make(rng);
    Master(clip, TargetRmsDb(recipe.category));
    const ClipStats stats = Measure(clip);
    if (stats.peakDb > -0.5) {
      std::fprintf(stderr, "hs-soundgen: %s peaks at %.2f dBFS\n", recipe.name.c_str(), stats.peakDb);
      return 1;
    }
    if (clip.looping() && stats.seamRatio > kMaxSeamRatio) {
      std::fprintf(stderr, "hs-soundgen: %s has a step of %.2f at its loop point\n", recipe.name.c_str(),
                   stats.seamRatio);
      return 1;
    }
    const std::string path = outDir + "/" + recipe.name + ".wav";
    std::string error;
    if (!WriteWav(path, clip, error)) {
      std::fprintf(stderr, "hs-soundgen: %s\n", error.c_str());
      return 1;
    }
    totalBytes += std::filesystem::file_size(path, ec);
    totalSeconds += stats.seconds;
    std::printf("%-22s %-12s %7.2f %9.1f %9.1f %9.1f ", recipe.name.c_str(), CategoryName(recipe.category),
                stats.seconds, stats.rmsDb, stats.gatedRmsDb, stats.peakDb);
    if (clip.looping()) {
      std::printf("%6.2f\n", stats.seamRatio);
    } else {
      std::printf("%6s\n", "-");
    }
  }
  // The index goes last, so a library cut short (a failed or interrupted build) has none, and
  // the game's data search calls it incomplete instead of starting without sounds.
  const std::string index = outDir + "/clips.txt";
  {
    std::ofstream out(index + ".part", std::ios::trunc);
    for (const Recipe& recipe : Library()) out << recipe.name << ".wav\n";
    if (!out.flush()) {
      std::fprintf(stderr, "hs-soundgen: cannot write %s\n", index.c_str());
      return 1;
    }
  }
  std::filesystem::rename(index + ".part", index, ec);
  if (ec) {
    std::fprintf(stderr, "hs-soundgen: cannot write %s: %s\n", index.c_str(), ec.message().c_str());
    return 1;
  }
  std::printf("total %.1f s, %.2f MB\n", totalSeconds, static_cast<double>(totalBytes) / (1024.0 * 1024.0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: hs-soundgen OUTDIR\n");
    return 2;
  }
  try {
    return Run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hs-soundgen: %s\n", e.what());
    return 1;
  }
}
