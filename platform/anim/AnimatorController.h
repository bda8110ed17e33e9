// Parsed animator controllers: parameters, states with their clips (property tracks and events)
// and transitions, read from data/anim/<name>.json. A controller is read once per process and
// shared by every animator that names it; the format is described in docs/animation-format.md.
#pragma once

#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace hs {

class Engine;

enum class AnimParamType { Int, Bool, Trigger };

struct AnimParam {
  std::string name;
  AnimParamType type = AnimParamType::Int;
  int defaultInt = 0;        ///< integers
  bool defaultBool = false;  ///< booleans (triggers always start unset)
};

/// What a track writes on its target object.
enum class AnimProperty {
  Position,
  PositionX,
  PositionY,
  Scale,
  ScaleX,
  ScaleY,
  Rotation,
  Color,
  Alpha,
  Active
};

/// How a key blends toward the next one. The eases match Tween's.
enum class AnimInterp { Step, Linear, Smooth, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };

struct AnimKey {
  float t = 0.0f;
  float v[4] = {0, 0, 0, 0};               ///< number in v[0]; vector in v[0..1]; colour r, g, b, a
  AnimInterp interp = AnimInterp::Linear;  ///< toward the next key
};

struct AnimTrack {
  std::string path;  ///< object below the animator's ("" is the animator's own object)
  AnimProperty property = AnimProperty::Position;
  std::string component;  ///< colour and alpha: only Tintables of this registered type ("" = all)
  std::vector<AnimKey> keys;
  int binding = 0;    ///< index of `path` in AnimatorController::bindingPaths
  int index = 0;      ///< controller-wide track number (for once-only warnings)
  std::string where;  ///< "data/anim/X.json: /states/0/clip/tracks/1", for messages
};

struct AnimEvent {
  float t = 0.0f;
  std::string method;
  std::string component;    ///< only components of this registered type ("" = every component)
  nlohmann::json argument;  ///< null, a number or a string
  int index = 0;            ///< controller-wide event number (for once-only warnings)
  std::string where;
};

struct AnimClip {
  float length = 0.0f;  ///< seconds
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  ///< sorted by time, file order among equal times
};

struct AnimState {
  std::string name;
  float speed = 1.0f;
  AnimClip clip;
};

enum class AnimCondMode { Equals, NotEquals, Greater, Less, True, False, Trigger };

struct AnimCondition {
  int parameter = 0;
  AnimCondMode mode = AnimCondMode::Equals;
  int value = 0;
};

struct AnimTransition {
  int from = -1;  ///< state index, or -1 for any state
  int to = 0;
  std::vector<AnimCondition> conditions;  ///< all must hold
  bool hasExitTime = false;
  float exitTime = 0.0f;             ///< normalized time of `from` before which the transition waits
  bool canTransitionToSelf = false;  ///< any-state transitions only
};

struct AnimatorController {
  std::string file;  ///< as shown in messages: "data/anim/Shutter.json"
  std::vector<AnimParam> parameters;
  std::vector<AnimState> states;
  int defaultState = 0;
  std::vector<AnimTransition> transitions;  ///< any-state ones first, then the rest, each in file order
  std::vector<std::string> bindingPaths;    ///< distinct track paths
  int trackCount = 0;
  int eventCount = 0;

  int FindState(const std::string& name) const;
  int FindParameter(const std::string& name) const;
};

/// Reads a controller by name from the engine's data/anim/. The result is cached per file for
/// the process; a failed read logs one line ("ANIM: <file>: <json path>: <what>") once and
/// yields nullptr every time after.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const Engine& engine,
                                                                 const std::string& name);

/// Parses controller JSON; throws LoadError naming `file` and the JSON path. For tools and tests.
std::shared_ptr<AnimatorController> ParseAnimatorController(const nlohmann::json& data,
                                                            const std::string& file);

/// Forgets every cached controller (after the files changed on disk; tests).
void ClearAnimatorControllerCache();

/// Applies an interpolation to t in 0..1 (Step gives 0 until the next key).
float EvaluateInterp(AnimInterp interp, float t);

}  // namespace hs
