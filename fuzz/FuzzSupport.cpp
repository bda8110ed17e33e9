/*
 * Prepares the scratch data folder for the fuzz entry points, writes their inputs and quiets the
 * process. The folder is built on the first DataDir call and reused by later ones, so each input
 * replaces the last at the same path. Shipped data is reached through symbolic links.
 */
#include "fuzz/FuzzSupport.h"

#include "platform/engine/DataPaths.h"
#include "platform/engine/Log.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace hs::fuzz {

namespace fs = std::filesystem;

extern "C" const char* __lsan_default_suppressions() {
  // Process-wide caches of system libraries, never meant to be freed (as in the test program).
  return "leak:libfontconfig.so\nleak:libSDL2-2.0.so\nleak:libSDL2_ttf\nleak:libSDL2_mixer\n"
         "leak:libSDL2_image\nleak:libfreetype.so\nleak:libdbus-1.so\n";
}

const fs::path& DataDir() {
  static const fs::path dir = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // fuzz/run names the folder so it can remove it: libFuzzer may end without running atexit.
    const char* named = std::getenv("HS_FUZZ_SCRATCH");
    // Without a named folder, process 4242 uses hs-fuzz-4242 under the base, so processes running
    // side by side keep apart.
    const fs::path d = named && *named ? fs::path(named) : base / ("hs-fuzz-" + std::to_string(getpid()));
    fs::remove_all(d, ec);
    const fs::path shipped = hs::GameDataPaths().data;
    // These are real folders because inputs are written into them; a linked folder would put the
    // input among the shipped data.
    for (const char* sub : {"scenes", "prefabs", "resources"}) fs::create_directories(d / sub);
    for (const char* sub : {"anim", "art", "audio", "settings"}) fs::create_directory_symlink(shipped / sub, d / sub, ec);
    for (const auto& entry : fs::directory_iterator(shipped / "prefabs", ec)) {
      fs::create_symlink(entry.path(), d / "prefabs" / entry.path().filename(), ec);
    }
    std::atexit([] {
      std::error_code e;
      fs::remove_all(DataDir(), e);
    });
    return d;
  }();
  return dir;
}

void WriteInput(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void QuietProcess() {
  // The final 0 keeps a driver the environment has already chosen.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SetLogToStderr(false);
}

}  // namespace hs::fuzz
