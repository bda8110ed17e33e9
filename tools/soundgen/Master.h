// Mastering: loudness measurement, normalisation to a per-category level, a soft peak limiter
// and the 16-bit PCM WAV writer.
#pragma once

#include "tools/soundgen/Synth.h"

#include <string>

namespace hs::soundgen {

/// Loudness figures of a finished clip, in dB relative to full scale.
struct ClipStats {
  double seconds = 0.0;
  double rmsDb = -200.0;       ///< Over the whole clip (what `sox stat` reports).
  double gatedRmsDb = -200.0;  ///< Over the parts that actually sound (silence gated out).
  double peakDb = -200.0;
  /// Loops only: how far the loop point's second difference stands out from those around it,
  /// in RMS units. A few units or less is as smooth as the clip itself; a click scores far higher.
  double seamRatio = 0.0;
};

/// RMS over the 10 ms blocks that are within 30 dB of the loudest block, so a short effect with
/// a quiet tail is judged by how loud it sounds, not by how long its tail is.
double GatedRms(const Buffer& buffer);
double Rms(const Buffer& buffer);
double Peak(const Buffer& buffer);
ClipStats Measure(const Buffer& buffer);

/// Brings the clip to `targetRmsDb` (gated RMS) and keeps every peak under `ceilingDb` with a
/// smooth limiter (no hard clipping). One-shots get a short fade at both ends so they start and
/// stop at rest; loops get their mean removed and are otherwise left periodic.
void Master(Buffer& buffer, double targetRmsDb, double ceilingDb = -1.0);

/// Writes 16-bit mono PCM. Returns false (with `error` set) when the file cannot be written.
bool WriteWav(const std::string& path, const Buffer& buffer, std::string& error);

}  // namespace hs::soundgen
