/*
 * Finds a clip's format and frame count by walking the chunks of a RIFF file without reading any
 * samples. ReadWavInfo checks the 12-byte file header, then reads 8-byte chunk headers until the
 * data chunk gives the length. The format chunk must come first, because its block size turns the
 * byte count into frames. Output fields are filled along the way, so they count only when the
 * function returns true.
 */
#include "platform/audio/WavInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace hs {

namespace {

// Builds the value lowest byte first, whatever the host's byte order: 44 AC 00 00 gives 68 + 172 *
// 256 = 44100. Each byte is widened before its shift because p[3] << 24 could overflow int.
std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool ReadWavInfo(const std::string& path, WavInfo& info, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = path + " is not a WAVE file";
    return false;
  }
  bool haveFormat = false;
  int blockAlign = 0;
  // Walk the chunks; players and editors add others ("LIST", "fact", "cue ") that we skip.
  for (;;) {
    unsigned char header[8];
    if (!in.read(reinterpret_cast<char*>(header), 8)) break;
    const std::uint32_t size = U32(header + 4);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size < 16) {
        error = path + ": format chunk too short";
        return false;
      }
      unsigned char fmt[16];
      if (!in.read(reinterpret_cast<char*>(fmt), 16)) break;
      std::uint16_t format = U16(fmt);
      info.channels = U16(fmt + 2);
      info.sampleRate = static_cast<int>(U32(fmt + 4));
      blockAlign = U16(fmt + 12);
      info.bitsPerSample = U16(fmt + 14);
      std::uint32_t rest = size - 16;
      // 16 bytes are already read and 24 more are taken here, hence the minimum of 40.
      if (format == kFormatExtensible && size >= 40) {
        // The real format is the first two bytes of the sub-format GUID.
        unsigned char ext[24];
        if (!in.read(reinterpret_cast<char*>(ext), 24)) break;
        format = U16(ext + 8);
        rest -= 24;
      }
      if (format != kFormatPcm && format != kFormatFloat) {
        error = path + ": unsupported sample format " + std::to_string(format);
        return false;
      }
      // blockAlign is a divisor later, so zero has to stop here.
      if (info.channels <= 0 || info.sampleRate <= 0 || blockAlign <= 0) {
        error = path + ": bad format chunk";
        return false;
      }
      // An odd-sized chunk is followed by a pad byte that its size does not count.
      in.seekg(rest + (size & 1u), std::ios::cur);
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!haveFormat) {
        error = path + ": data before format";
        return false;
      }
      // A writer that could not seek back leaves the size at its maximum; trust the file length.
      const std::streampos start = in.tellg();
      in.seekg(0, std::ios::end);
      const std::streamoff available = in.tellg() - start;
      const std::streamoff bytes = std::min<std::streamoff>(size, available);
      // With 4-byte frames, 176400 bytes give 44100 frames; the division drops a partial last
      // frame.
      info.frames = bytes / blockAlign;
      return true;
    } else {
      in.seekg(size + (size & 1u), std::ios::cur);
    }
    if (!in) break;
  }
  error = path + ": no audio data";
  return false;
}

}  // namespace hs
