#include "level/Unblocker.h"

#include "core/Progress.h"

namespace hs {

void Unblocker::Start() {
  // The store opens the level after each one and keeps stars already earned.
  for (int level = 1; level <= 18; ++level) {
    for (int stage = 1; stage <= 5; ++stage) Progress::SaveLevel(stage, level, true, {0, 0, 0}, 0, 0);
  }
}

}  // namespace hs
