#include "platform/input/Input.h"

#include "platform/engine/ProcessState.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

namespace hs {

namespace {

constexpr int kButtons = 3;
constexpr float kDefaultOrthoSize = 4.8f;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Finger {
  long long raw = 0;  // the id the source gave
  int id = 0;         // the small id game code sees
  Vec2 position;      // latest fed position
  Vec2 reported;      // position in the last snapshot
  bool begunReported = false;
  bool up = false;  // lifted; reported as Ended once Began was seen
  bool cancelled = false;
  bool endReported = false;  // the snapshot showed Ended or Canceled: gone at the next frame
};

struct State {
  std::vector<Finger> fingers;  // in order of first contact
  std::vector<Touch> touches;
  bool touchSupported = false;

  Vec2 mouse;
  Vec2 wheelSinceFrame;  // notches fed since the previous snapshot
  Vec2 snapWheel;
  std::array<bool, kButtons> buttonHeld{};     // latest fed state
  std::array<bool, kButtons> buttonWasHeld{};  // at the previous snapshot
  std::array<bool, kButtons> buttonDown{};     // went down since the previous snapshot (even if back up)
  std::array<bool, kButtons> buttonUp{};
  std::array<bool, kButtons> pressedSinceFrame{};
  std::array<bool, kButtons> releasedSinceFrame{};
  std::array<bool, kButtons> snapHeld{};
  std::array<Vec2, kButtons> pressedAt{};  // pointer position at the latest fed press
  std::array<Vec2, kButtons> snapPressedAt{};

  std::set<std::string> keysHeld;          // latest fed state
  std::set<std::string> keysPressedSince;  // since the previous snapshot
  std::set<std::string> keysReleasedSince;
  std::set<std::string> snapHeld_, snapDown, snapUp;

  std::function<Vec2(Vec2)> screenMapping;
  std::function<Vec2(Vec2)> worldToScreen;
  std::function<bool(const std::string&)> clickHandler;
  Vec2 screen{540.0f, 960.0f};
};

State& S() {
  static State s;
  static const bool reset = ResetWhenEnginesEnd(&Input::Reset);
  (void)reset;
  return s;
}

int FreeId() {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const Finger& f : S().fingers) used = used || f.id == id;
    if (!used) return id;
  }
}

Finger* FindFinger(long long raw) {
  for (Finger& f : S().fingers) {
    if (f.raw == raw && !f.up && !f.cancelled) return &f;
  }
  return nullptr;
}

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}

const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchSupported() { return S().touchSupported; }
void Input::SetTouchSupported(bool supported) { S().touchSupported = supported; }
Vec2 Input::mousePosition() { return S().mouse; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().snapHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) {
  return b >= 0 && b < kButtons && S().buttonDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().buttonUp[static_cast<size_t>(b)]; }
Vec2 Input::mousePressPosition(int b) {
  return b >= 0 && b < kButtons ? S().snapPressedAt[static_cast<size_t>(b)] : Vec2{};
}

bool Input::GetKey(std::string_view name) { return S().snapHeld_.count(Lower(name)) > 0; }
bool Input::GetKeyDown(std::string_view name) { return S().snapDown.count(Lower(name)) > 0; }
bool Input::GetKeyUp(std::string_view name) { return S().snapUp.count(Lower(name)) > 0; }
bool Input::anyKeyDown() {
  const State& s = S();
  return !s.snapDown.empty() ||
         std::any_of(s.buttonDown.begin(), s.buttonDown.end(), [](bool b) { return b; });
}

void Input::SetScreenMapping(std::function<Vec2(Vec2)> windowToGame) {
  S().screenMapping = std::move(windowToGame);
}
Vec2 Input::WindowToGame(Vec2 p) { return S().screenMapping ? S().screenMapping(p) : p; }

void Input::SetWorldToScreen(std::function<Vec2(Vec2)> worldToScreen) {
  S().worldToScreen = std::move(worldToScreen);
}

Vec2 Input::WorldToScreen(Vec2 world) {
  const State& s = S();
  if (s.worldToScreen) return s.worldToScreen(world);
  const float pixelsPerUnit = s.screen.y / (2.0f * kDefaultOrthoSize);
  return {s.screen.x * 0.5f + world.x * pixelsPerUnit, s.screen.y * 0.5f + world.y * pixelsPerUnit};
}

void Input::SetClickHandler(std::function<bool(const std::string&)> handler) {
  S().clickHandler = std::move(handler);
}

bool Input::Click(const std::string& path, bool* handled) {
  if (handled) *handled = static_cast<bool>(S().clickHandler);
  if (!S().clickHandler) return false;
  auto handler = S().clickHandler;  // the handler may replace itself
  return handler(path);
}

Vec2 Input::screenSize() { return S().screen; }
void Input::SetScreenSize(Vec2 pixels) {
  if (pixels.x > 0.0f && pixels.y > 0.0f) S().screen = pixels;
}

void Input::FeedTouchDown(long long finger, Vec2 position) {
  if (Finger* f = FindFinger(finger)) {  // a down we never saw lifted: treat as a move
    f->position = position;
    return;
  }
  Finger f;
  f.raw = finger;
  f.id = FreeId();
  f.position = f.reported = position;
  S().fingers.push_back(f);
}

void Input::FeedTouchMove(long long finger, Vec2 position) {
  if (Finger* f = FindFinger(finger)) f->position = position;
}

void Input::FeedTouchUp(long long finger, Vec2 position) {
  if (Finger* f = FindFinger(finger)) {
    f->position = position;
    f->up = true;
  }
}

void Input::CancelTouches() {
  for (Finger& f : S().fingers) f.cancelled = true;
}

void Input::FeedMouseMove(Vec2 position) { S().mouse = position; }

void Input::FeedMouseButton(int button, bool down) {
  if (button < 0 || button >= kButtons) return;
  State& s = S();
  const auto b = static_cast<size_t>(button);
  if (down && !s.buttonHeld[b]) {
    s.pressedSinceFrame[b] = true;
    s.pressedAt[b] = s.mouse;
  }
  if (!down && s.buttonHeld[b]) s.releasedSinceFrame[b] = true;
  s.buttonHeld[b] = down;
}

void Input::FeedMouseWheel(Vec2 notches) {
  State& s = S();
  s.wheelSinceFrame = s.wheelSinceFrame + notches;
}

Vec2 Input::mouseScrollDelta() { return S().snapWheel; }

void Input::FeedKey(std::string_view name, bool down) {
  State& s = S();
  const std::string key = Lower(name);
  if (key.empty()) return;
  if (down) {
    if (s.keysHeld.insert(key).second) s.keysPressedSince.insert(key);
  } else if (s.keysHeld.erase(key) > 0) {
    s.keysReleasedSince.insert(key);
  }
}

void Input::ReleaseAll() {
  State& s = S();
  for (int b = 0; b < kButtons; ++b) FeedMouseButton(b, false);
  for (const std::string& k : std::set<std::string>(s.keysHeld)) FeedKey(k, false);
}

void Input::BeginFrame() {
  State& s = S();
  s.snapWheel = s.wheelSinceFrame;
  s.wheelSinceFrame = {};
  // Touches: fingers reported as ended or cancelled last frame are gone now.
  s.fingers.erase(
      std::remove_if(s.fingers.begin(), s.fingers.end(), [](const Finger& f) { return f.endReported; }),
      s.fingers.end());
  s.touches.clear();
  for (Finger& f : s.fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    if (!f.begunReported) {
      // Began reports where the finger came down; movement (or a lift within the same frame)
      // shows in the next frame, so every touch begins before it moves or ends.
      t.phase = TouchPhase::Began;
      t.position = f.reported;
      f.begunReported = true;
      s.touches.push_back(t);
      continue;
    }
    if (f.cancelled) {
      t.phase = TouchPhase::Canceled;
      t.deltaPosition = f.position - f.reported;
      f.endReported = true;
    } else if (f.up) {
      t.phase = TouchPhase::Ended;
      t.deltaPosition = f.position - f.reported;
      f.endReported = true;
    } else if (f.position != f.reported) {
      t.phase = TouchPhase::Moved;
      t.deltaPosition = f.position - f.reported;
    } else {
      t.phase = TouchPhase::Stationary;
    }
    f.reported = f.position;
    s.touches.push_back(t);
  }
  // Mouse buttons.
  for (size_t b = 0; b < kButtons; ++b) {
    s.buttonDown[b] = s.pressedSinceFrame[b];
    s.buttonUp[b] = s.releasedSinceFrame[b];
    // A click shorter than a frame is still held for the frame that saw it go down.
    s.snapHeld[b] = s.buttonHeld[b] || s.pressedSinceFrame[b];
    if (s.pressedSinceFrame[b]) s.snapPressedAt[b] = s.pressedAt[b];
    s.pressedSinceFrame[b] = s.releasedSinceFrame[b] = false;
  }
  // Keys.
  s.snapDown = std::move(s.keysPressedSince);
  s.snapUp = std::move(s.keysReleasedSince);
  s.keysPressedSince.clear();
  s.keysReleasedSince.clear();
  s.snapHeld_ = s.keysHeld;
  for (const auto& k : s.snapDown) s.snapHeld_.insert(k);
}

void Input::Reset() { S() = State(); }

}  // namespace hs
