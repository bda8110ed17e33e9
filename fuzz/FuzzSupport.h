// Shared set-up of the fuzz programs: a scratch data folder on a RAM disk where possible, which
// sees the shipped prefabs, animations, art and settings, and a file writer for each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace hs::fuzz {

/// The scratch data folder (made once per process): scenes/, prefabs/ (links to the shipped
/// prefabs), resources/, and links to the shipped anim/, art/, audio/ and settings/.
const std::filesystem::path& DataDir();
/// Writes the input to `path`, replacing what was there.
void WriteInput(const std::filesystem::path& path, const uint8_t* data, size_t size);
/// Quiet log lines (the event log still gets them) and dummy SDL drivers.
void QuietProcess();

}  // namespace hs::fuzz
