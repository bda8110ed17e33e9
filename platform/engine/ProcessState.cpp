#include "platform/engine/ProcessState.h"

#include <cstddef>
#include <vector>

namespace hs {

namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

bool ResetWhenEnginesEnd(void (*reset)()) {
  if (reset) Resets().push_back(reset);
  return true;
}

void ResetProcessState() {
  // By index: a reset may touch state that registers for the first time (it runs next round).
  auto& resets = Resets();
  for (std::size_t i = resets.size(); i-- > 0;) resets[i]();
}

}  // namespace hs
