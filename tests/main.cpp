// The test program's entry: quiet, display-free SDL back ends, and leak reports that ignore the
// process-wide caches of system libraries (fontconfig, SDL) which are never meant to be freed.
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libSDL2-2.0.so\n"
         "leak:libSDL2_ttf\n"
         "leak:libSDL2_mixer\n"
         "leak:libSDL2_image\n"
         "leak:libfreetype.so\n"
         "leak:libdbus-1.so\n"
         "leak:libpulse\n"
         "leak:libasound.so\n"
         "leak:libX11.so\n"
         "leak:libxcb\n";
}

int main(int argc, char** argv) {
  // Tests never need a real display or sound card; a developer may still override these.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
