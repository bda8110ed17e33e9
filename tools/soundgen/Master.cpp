/*
 * Turns a rendered buffer of doubles into a finished clip. Master tidies the ends or the mean,
 * then levels and limits in place; Measure only reads; WriteWav quantises and saves. Master and
 * Measure share GatedRms, so the loudness reported is the same quantity the levelling steers by.
 * WriteWav applies no gain of its own, so Master has to run before it.
 */
#include "tools/soundgen/Master.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hs::soundgen {

namespace {

constexpr std::size_t kSeamWindow = 512;

// A click is a jump that stands out from the signal around it. Second differences (the error of
// predicting each sample from the two before) are small for anything smooth and large for a
// jump, so the seam's second differences are compared with their RMS around the loop point.
double SeamRatio(const std::vector<double>& s) {
  const std::size_t n = s.size();
  // C++ remainders keep the sign, hence the added n and second remainder: with n = 2000, frame -1
  // becomes 1999.
  auto at = [&](long long i) { return s[static_cast<std::size_t>((i % static_cast<long long>(n) + n) % n)]; };
  double seam = 0.0, energy = 0.0;
  int count = 0;
  // Each step reads back to i - 2, so starting at -510 touches samples -512 to 511. Two steps go
  // to the seam and the other 1020 to the RMS.
  for (long long i = -static_cast<long long>(kSeamWindow) + 2; i < static_cast<long long>(kSeamWindow); ++i) {
    const double d2 = std::fabs(at(i) - 2.0 * at(i - 1) + at(i - 2));
    if (i == 0 || i == 1) {
      seam = std::max(seam, d2);  // the two predictions that reach across the loop point
    } else {
      energy += d2 * d2;
      ++count;
    }
  }
  const double rms = std::sqrt(energy / count);
  return rms > 0.0 ? seam / rms : 0.0;
}

// Passes levels up to the knee unchanged and bends the rest towards the ceiling. The tanh has
// slope 1 at the knee, so the curve joins without a corner. With knee 0.7 and ceiling 1.0, an
// input of 1.0 gives 0.7 + 0.3 * tanh(1), about 0.93. The ceiling must lie above the knee.
double SoftLimit(double x, double knee, double ceiling) {
  const double a = std::fabs(x);
  if (a <= knee) return x;
  const double room = ceiling - knee;
  const double y = knee + room * std::tanh((a - knee) / room);
  return x < 0.0 ? -y : y;
}

// Shifting out the low byte first gives the little-endian order WAV needs, whatever the host's
// byte order.
void PutU16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void PutU32(std::vector<unsigned char>& out, unsigned long v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

double Rms(const Buffer& buffer) {
  if (buffer.size() == 0) return 0.0;
  double sum = 0.0;
  for (const double s : buffer.samples()) sum += s * s;
  return std::sqrt(sum / static_cast<double>(buffer.size()));
}

double GatedRms(const Buffer& buffer) {
  const std::size_t block = Frames(0.01);
  std::vector<double> energies;
  for (std::size_t start = 0; start < buffer.size(); start += block) {
    const std::size_t end = std::min(buffer.size(), start + block);
    double sum = 0.0;
    for (std::size_t i = start; i < end; ++i) sum += buffer[i] * buffer[i];
    // The last block may be short, so each is divided by its own length.
    energies.push_back(sum / static_cast<double>(end - start));
  }
  if (energies.empty()) return 0.0;
  const double loudest = *std::max_element(energies.begin(), energies.end());
  // Two factors of -30 dB make 0.001 in energy. The loudest block passes its own gate, even in
  // silence, where both are 0.
  const double gate = loudest * DbToGain(-30.0) * DbToGain(-30.0);  // energies are squared
  double sum = 0.0;
  int count = 0;
  for (const double e : energies) {
    if (e >= gate) {
      sum += e;
      ++count;
    }
  }
  return count > 0 ? std::sqrt(sum / count) : 0.0;
}

double Peak(const Buffer& buffer) {
  double peak = 0.0;
  for (const double s : buffer.samples()) peak = std::max(peak, std::fabs(s));
  return peak;
}

ClipStats Measure(const Buffer& buffer) {
  ClipStats stats;
  stats.seconds = buffer.seconds();
  stats.rmsDb = GainToDb(Rms(buffer));
  stats.gatedRmsDb = GainToDb(GatedRms(buffer));
  stats.peakDb = GainToDb(Peak(buffer));
  // Shorter loops keep a ratio of 0, because the windows on either side of the seam would overlap.
  if (buffer.looping() && buffer.size() > 2 * kSeamWindow) {
    stats.seamRatio = SeamRatio(buffer.samples());
  }
  return stats;
}

void Master(Buffer& buffer, double targetRmsDb, double ceilingDb) {
  std::vector<double>& s = buffer.samples();
  if (s.empty()) return;
  if (buffer.looping()) {
    double mean = 0.0;
    for (const double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    // Subtracting a constant leaves the step between last and first sample as it was; a fade here
    // would put a dip at the loop point.
    for (double& v : s) v -= mean;
  } else {
    const std::size_t in = std::min(s.size(), Frames(0.002));
    const std::size_t out = std::min(s.size(), Frames(0.012));
    for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out; ++i)
      s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
  }
  const double target = DbToGain(targetRmsDb);
  const double ceiling = DbToGain(ceilingDb);
  const double knee = ceiling * 0.7;
  // Limiting lowers the level a little, so measure and correct a few times; the limiter is
  // memoryless, so it cannot put a seam into a loop.
  for (int pass = 0; pass < 4; ++pass) {
    const double rms = GatedRms(buffer);
    // Silence has no level to correct, and this keeps the division below from dividing by zero.
    if (rms <= 0.0) return;
    const double gain = target / rms;
    // Limiting comes last in each pass, so the ceiling holds on exit while the loudness is only
    // close to the target.
    for (double& v : s) v = SoftLimit(v * gain, knee, ceiling);
  }
}

bool WriteWav(const std::string& path, const Buffer& buffer, std::string& error) {
  const unsigned long dataBytes = static_cast<unsigned long>(buffer.size()) * 2ul;
  std::vector<unsigned char> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out its own eight-byte chunk header, so 36 of the 44 header bytes count.
  PutU32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutU32(bytes, 16);
  PutU16(bytes, 1);  // PCM
  PutU16(bytes, 1);  // mono
  PutU32(bytes, kSampleRate);
  PutU32(bytes, kSampleRate * 2ul);
  PutU16(bytes, 2);
  PutU16(bytes, 16);
  PutTag(bytes, "data");
  PutU32(bytes, dataBytes);
  for (const double v : buffer.samples()) {
    // Clamping first keeps the result within -32767 to 32767, which fits 16 bits.
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    PutU16(bytes, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
  }
  // Write beside the target and rename, so a failed run never leaves a half-written clip behind.
  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may only reach the disk here, so closing can fail after a full write. It also
  // runs after a short write, so the handle is released either way.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::remove(temp.c_str());
    error = "cannot write " + temp;
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace hs::soundgen
