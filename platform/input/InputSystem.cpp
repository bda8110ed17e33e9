/*
 * Carries SDL events and replayed inputs into Input once a frame. The constructor clears what
 * Input and SwipeGesture hold, applies the settings and loads the replay. After that PollInput
 * keeps a fixed order: events, replay, snapshot, swipe gesture. HandleEvent translates window
 * positions with y from the top into game-screen pixels with y from the bottom, and drops mouse
 * and finger events that SDL made from the other device.
 */
#include "platform/input/InputSystem.h"

#include "platform/engine/Log.h"
#include "platform/engine/SdlLibrary.h"
#include "platform/engine/Settings.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeGesture.h"

#include <SDL.h>

namespace hs {

namespace {

// One hook for the whole process, not one per system: setting it again replaces the previous one,
// and an empty function turns it off.
std::function<void(const SDL_Event&)>& Hook() {
  static std::function<void(const SDL_Event&)> hook;
  return hook;
}

// SDL counts left 1, middle 2, right 3, while Input wants left 0, right 1, middle 2, so the number
// can't be passed on as it is. Extra buttons give -1, which is still handed to Input.
int ButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void InputSystem::SetEventHook(std::function<void(const SDL_Event&)> hook) { Hook() = std::move(hook); }

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
  // The resets must come first: run later, they would wipe the screen size, swipe threshold and
  // touch flag set below.
  Input::Reset();
  SwipeGesture::Reset();
  const auto& config = engine.config();
  Input::SetScreenSize({static_cast<float>(config.windowWidth), static_cast<float>(config.windowHeight)});
  SwipeGesture::SetThreshold(static_cast<float>(Settings::GetNumber("input/swipeThreshold", 8.0)));
  // Touches and mouse stay apart: SDL must not invent one from the other. A headless run has no
  // window for SDL to report on, and opens no SDL for it.
  if (!config.headless || SdlLoaded()) {
    Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  }
  bool touch = Settings::GetBool("input/touchSupported", false);
  if (!config.replayFile.empty()) {
    // A replay that can't be read leaves replay_ empty and the run goes on without it; touch is
    // turned on either way.
    replay_ = ReplayPlayer::Load(config.replayFile);
    touch = true;  // replayed swipes are touches
  }
  Input::SetTouchSupported(touch);
}

InputSystem::~InputSystem() = default;

// Gives the size used to flip and scale positions. An unknown window, or one that reports a zero
// side, falls back to the configured size.
Vec2 InputSystem::WindowSize(unsigned windowId) const {
  if (SDL_Window* w = Sdl().GetWindowFromID(windowId)) {
    int width = 0, height = 0;
    Sdl().GetWindowSize(w, &width, &height);
    if (width > 0 && height > 0) return {static_cast<float>(width), static_cast<float>(height)};
  }
  const auto& c = engine_.config();
  return {static_cast<float>(c.windowWidth), static_cast<float>(c.windowHeight)};
}

void InputSystem::PollInput(Engine& engine) {
  // Without SDL open there is no window, so no event.
  if (SdlLoaded() && Sdl().WasInit(SDL_INIT_VIDEO)) {
    SDL_Event event;
    while (Sdl().PollEvent(&event)) HandleEvent(engine, event);
  }
  // Replayed inputs are fed before BeginFrame so that they land in this frame's snapshot; the
  // gesture is updated after it because it reads that snapshot.
  if (replay_) replay_->Update(engine);
  Input::BeginFrame();
  SwipeGesture::Update(engine.time().unscaledTime);
}

void InputSystem::HandleEvent(Engine& engine, const SDL_Event& event) {
  if (Hook()) Hook()(event);
  switch (event.type) {
    case SDL_QUIT:
      engine.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      Input::CancelTouches();
      Input::ReleaseAll();
      engine.SetApplicationPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine.SetApplicationPaused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The lifts of anything held now will never reach us.
          Input::CancelTouches();
          Input::ReleaseAll();
          engine.SetApplicationPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine.SetApplicationPaused(false);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      {
        // The height is needed to flip y: in a window 960 high, y 100 becomes 860 before the
        // screen mapping is applied.
        const Vec2 size = WindowSize(event.motion.windowID);
        Input::FeedMouseMove(Input::WindowToGame(
            {static_cast<float>(event.motion.x), size.y - static_cast<float>(event.motion.y)}));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      {
        const Vec2 size = WindowSize(event.button.windowID);
        // The move goes in before the button so that the press is recorded where the event
        // happened, even when no motion event came first.
        Input::FeedMouseMove(Input::WindowToGame(
            {static_cast<float>(event.button.x), size.y - static_cast<float>(event.button.y)}));
        Input::FeedMouseButton(ButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      {
        // With natural scrolling SDL reports flipped values; undo that so y > 0 always means away
        // from the user.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::FeedMouseWheel({flip * static_cast<float>(event.wheel.x), flip * static_cast<float>(event.wheel.y)});
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      Input::SetTouchSupported(true);
#if SDL_VERSION_ATLEAST(2, 0, 12)
      const Vec2 size = WindowSize(event.tfinger.windowID);
#else
      const Vec2 size = WindowSize(0);
#endif
      // SDL gives 0..1 across the window, y from the top.
      const Vec2 p = Input::WindowToGame({event.tfinger.x * size.x, (1.0f - event.tfinger.y) * size.y});
      const long long id = static_cast<long long>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        Input::FeedTouchDown(id, p);
      } else if (event.type == SDL_FINGERMOTION) {
        Input::FeedTouchMove(id, p);
      } else {
        Input::FeedTouchUp(id, p);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats are dropped, so holding a key feeds one press and one release.
      if (event.key.repeat) break;
      Input::FeedKey(Sdl().GetKeyName(event.key.keysym.sym), event.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

}  // namespace hs
