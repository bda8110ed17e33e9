// Reads the header of a RIFF/WAVE file: enough to know a clip's format and exact length without
// decoding it, which is all the null back end needs.
#pragma once

#include <string>

namespace hs {

struct WavInfo {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  long long frames = 0;  ///< Sample frames (one sample per channel each).
  /// Length in seconds.
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

/// Reads the "fmt " and "data" chunks of `path`. Returns false with `error` set for a missing,
/// truncated or non-PCM/float file.
bool ReadWavInfo(const std::string& path, WavInfo& info, std::string& error);

}  // namespace hs
