// Animation controllers: the bytes are data/anim/<name>.json as the parser reads it.
#include "fuzz/FuzzSupport.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/JsonReader.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (hs::fuzz::QuietProcess(), true);
  (void)quiet;
  nlohmann::json j;
  if (!hs::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), j, nullptr)) return 0;
  try {
    auto controller = hs::ParseAnimatorController(j, "data/anim/Fuzz.json");
    // Evaluating every key's ease walks what the animator would.
    for (const auto& state : controller->states) {
      for (const auto& track : state.clip.tracks) {
        for (const auto& key : track.keys) (void)hs::EvaluateInterp(key.interp, 0.5f);
      }
    }
  } catch (const hs::LoadError&) {
    // Refused with one line: what bad data must do.
  }
  return 0;
}
