// Touches, mouse and keys from real SDL events (dummy video driver), window events, and the
// swipe gesture source.
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SwipeGesture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace hs::test {
namespace {

// Drives the input layer with real SDL events and checks what the static Input calls and the swipe
// gestures report. The helpers push events onto SDL's queue, engine->Tick() lets the InputSystem
// turn them into that frame's state, and the test then reads it, so events pushed before one Tick
// share a frame. Helpers take y from the top of the 960-pixel screen while Input reports it from
// the bottom: 860 goes in and 100 comes out. State carries over from Tick to Tick, so the order of
// steps within a test matters. The swipe direction test needs no engine or SDL.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Drops events that start-up or an earlier test left in the queue, which the first Tick would
    // otherwise take for input.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EngineConfig c;
    c.loadSettings = false;
    engine = std::make_unique<Engine>(c);
    input = &engine->AddSystem(std::make_unique<InputSystem>(*engine));
  }
  // The bare pointer is cleared before the engine that owns its target goes, and the engine goes
  // before SDL's video part is shut down.
  void TearDown() override {
    input = nullptr;
    engine.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // SDL finger coordinates are 0..1 across the 540 × 960 screen, y from the top.
  void Finger(Uint32 type, SDL_FingerID id, float px, float pyFromTop, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = px / 540.0f;
    e.tfinger.y = pyFromTop / 960.0f;
    // SDL copies the event into its queue, so the local may go out of scope before the Tick that
    // reads it.
    SDL_PushEvent(&e);
  }
  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data are different members of the SDL_Event union, so the type decides
    // which one is filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    SDL_PushEvent(&e);
  }
  void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    // Only the keycode is set; the scancode stays zero, so the key names the tests expect have to
    // come from the keycode.
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  void Wheel(int x, int y, bool flipped = false, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.which = which;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
  }
  void Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  std::unique_ptr<Engine> engine;
  InputSystem* input = nullptr;  // the engine owns it
};

TEST_F(InputTest, TouchesGoThroughTheirPhasesInPixelsFromTheBottom) {
  struct Step {
    std::function<void()> feed;
    // The whole touch list expected after the step's Tick, in the order the fingers went down.
    std::vector<std::tuple<TouchPhase, Vec2, Vec2>> expected;  // phase, position, delta
  };
  // The steps are one continuous story on one engine. Finger 7 lands at 860 from the top, so y is
  // 960 - 860 = 100; moving to (130, 820) gives (130, 140) and a delta of (30, 40). Its lift at x
  // 135 still reports the last 5 pixels as the delta of the Ended touch, which is gone from the
  // list one step later.
  std::vector<Step> steps = {
      {[&] { Finger(SDL_FINGERDOWN, 7, 100, 860); }, {{TouchPhase::Began, {100, 100}, {0, 0}}}},
      {[&] { Finger(SDL_FINGERMOTION, 7, 130, 820); }, {{TouchPhase::Moved, {130, 140}, {30, 40}}}},
      {[] {}, {{TouchPhase::Stationary, {130, 140}, {0, 0}}}},
      {[&] { Finger(SDL_FINGERDOWN, 9, 400, 480); },
       {{TouchPhase::Stationary, {130, 140}, {0, 0}}, {TouchPhase::Began, {400, 480}, {0, 0}}}},
      {[&] { Finger(SDL_FINGERUP, 7, 135, 820); },
       {{TouchPhase::Ended, {135, 140}, {5, 0}}, {TouchPhase::Stationary, {400, 480}, {0, 0}}}},
      {[] {}, {{TouchPhase::Stationary, {400, 480}, {0, 0}}}},
      // A finger that touches and lifts within one frame still begins, then ends.
      {[&] {
         Finger(SDL_FINGERDOWN, 11, 50, 910);
         Finger(SDL_FINGERUP, 11, 50, 910);
       },
       {{TouchPhase::Stationary, {400, 480}, {0, 0}}, {TouchPhase::Began, {50, 50}, {0, 0}}}},
      {[] {}, {{TouchPhase::Stationary, {400, 480}, {0, 0}}, {TouchPhase::Ended, {50, 50}, {0, 0}}}},
      // Touches that SDL made up from the mouse are not touches.
      {[&] { Finger(SDL_FINGERDOWN, 12, 10, 10, SDL_MOUSE_TOUCHID); },
       {{TouchPhase::Stationary, {400, 480}, {0, 0}}}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i].feed();
    engine->Tick();
    // Fatal, because the loop below asks for touches by index.
    ASSERT_EQ(Input::touchCount(), static_cast<int>(steps[i].expected.size()));
    for (size_t k = 0; k < steps[i].expected.size(); ++k) {
      const Touch t = Input::GetTouch(static_cast<int>(k));
      EXPECT_EQ(t.phase, std::get<0>(steps[i].expected[k])) << k;
      // SDL's 0..1 coordinates round-trip through floats.
      EXPECT_NEAR(t.position.x, std::get<1>(steps[i].expected[k]).x, 1e-3) << k;
      EXPECT_NEAR(t.position.y, std::get<1>(steps[i].expected[k]).y, 1e-3) << k;
      EXPECT_NEAR(t.deltaPosition.x, std::get<2>(steps[i].expected[k]).x, 1e-3) << k;
      EXPECT_NEAR(t.deltaPosition.y, std::get<2>(steps[i].expected[k]).y, 1e-3) << k;
    }
  }
  EXPECT_TRUE(Input::touchSupported()) << "a touch was seen";
  EXPECT_FALSE(Input::GetMouseButton(0)) << "touches never press the mouse";
}

TEST_F(InputTest, WheelNotchesShowForOneFrameInTheUsersDirection) {
  // The notches of one frame add up: -1 - 2, then -1 for the flipped event, make -4.
  Wheel(0, -1);
  Wheel(0, -2);
  Wheel(0, 1, /*flipped=*/true);  // natural scrolling: the same physical turn as -1
  Wheel(0, 5, false, SDL_TOUCH_MOUSEID);  // made up from a touch: ignored
  engine->Tick();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{0, -4}));
  // A frame without wheel events must read zero rather than keep the last sum.
  engine->Tick();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{0, 0}));
}

TEST_F(InputTest, MouseAndKeysReportHeldDownAndUp) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Key(SDL_KEYDOWN, SDLK_r);
  // The press was 200 from the top, so y reads 960 - 200 = 760. Key names match in either case, as
  // "R" and "r" show.
  engine->Tick();
  EXPECT_EQ(Input::mousePosition(), (Vec2{100, 760}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown("R"));
  EXPECT_TRUE(Input::GetKey("r"));
  Mouse(SDL_MOUSEMOTION, 150, 200);
  Mouse(SDL_MOUSEMOTION, 999, 999, SDL_TOUCH_MOUSEID);  // a touch dressed as the mouse: ignored
  // Second frame of the same press: the Down calls turn false while the held ones stay true.
  engine->Tick();
  EXPECT_EQ(Input::mousePosition(), (Vec2{150, 760}));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown("R"));
  EXPECT_TRUE(Input::GetKey("R"));
  Mouse(SDL_MOUSEBUTTONUP, 150, 200);
  Key(SDL_KEYUP, SDLK_r);
  Key(SDL_KEYDOWN, SDLK_F11);
  Key(SDL_KEYUP, SDLK_F11);  // pressed and released within one frame
  engine->Tick();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyUp("R"));
  EXPECT_FALSE(Input::GetKey("R"));
  // The release in the same frame must not swallow the press, or a quick tap would be lost.
  EXPECT_TRUE(Input::GetKeyDown("F11"));
  // The renderer's letterbox mapping applies to every position.
  Input::SetScreenMapping([](Vec2 p) { return Vec2{p.x - 20.0f, p.y * 0.5f}; });
  // The mapping gets positions already flipped to count from the bottom: 160 becomes 800, halved
  // to 400, and x is 120 - 20 = 100. Mapping before the flip would give 880 instead.
  Mouse(SDL_MOUSEMOTION, 120, 160);
  engine->Tick();
  EXPECT_EQ(Input::mousePosition(), (Vec2{100, 400}));
}

TEST_F(InputTest, WindowEventsQuitPauseAndResume) {
  struct Case {
    std::function<void()> feed;
    bool paused;
    bool quit;
  };
  // The cases run in order on one engine, each resume undoing the pause before it. The quit case
  // therefore starts unpaused and shows that quitting does not pause.
  std::vector<Case> cases = {
      {[&] { Window(SDL_WINDOWEVENT_FOCUS_LOST); }, true, false},
      {[&] { Window(SDL_WINDOWEVENT_FOCUS_GAINED); }, false, false},
      {[&] { Window(SDL_WINDOWEVENT_MINIMIZED); }, true, false},
      {[&] { Window(SDL_WINDOWEVENT_RESTORED); }, false, false},
      {[&] {
         SDL_Event e{};
         e.type = SDL_QUIT;
         SDL_PushEvent(&e);
       },
       false, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    cases[i].feed();
    engine->Tick();
    EXPECT_EQ(engine->applicationPaused(), cases[i].paused);
    EXPECT_EQ(engine->quitRequested(), cases[i].quit);
  }
}

TEST_F(InputTest, FocusLossCancelsTouchesAndReleasesHeldInput) {
  Finger(SDL_FINGERDOWN, 3, 100, 100);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  // Both presses must be seen as held before the focus goes, otherwise there would be nothing to
  // cancel or release.
  engine->Tick();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  engine->Tick();
  // The cancelled touch stays listed for one frame so that game code can react to it, and is gone
  // after the next Tick although no finger-up ever arrives.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(Input::GetMouseButton(0));
  engine->Tick();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(SwipeDirectionTest, EightDirectionsAndTooShort) {
  struct Case {
    Vec2 to;
    SwipeDirection expected;
  };
  // Offsets from the start point, y upwards. 40 over 100 is 21.8° and still Right, while 42 over
  // 100 is 22.8° and already UpRight. (3, 3) is about 4.2 long, short of the 8 passed below, so it
  // has no direction.
  const std::vector<Case> cases = {
      {{-100, 0}, SwipeDirection::Left},      {{100, 0}, SwipeDirection::Right},
      {{0, 100}, SwipeDirection::Up},         {{0, -100}, SwipeDirection::Down},
      {{-70, 70}, SwipeDirection::UpLeft},    {{70, 70}, SwipeDirection::UpRight},
      {{-70, -70}, SwipeDirection::DownLeft}, {{70, -70}, SwipeDirection::DownRight},
      {{100, 40}, SwipeDirection::Right},     {{100, 42}, SwipeDirection::UpRight},  // 22.5° is the border
      {{3, 3}, SwipeDirection::Other},        {{0, 0}, SwipeDirection::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SwipeGesture::DirectionOf({200, 200}, Vec2{200, 200} + c.to, 8.0f), c.expected)
        << c.to.x << ", " << c.to.y;
  }
}

TEST_F(InputTest, SwipeGestureStartsMovesAndEnds) {
  std::vector<std::string> heard;
  auto note = [&](const char* what) {
    return [&heard, what](const Gesture& g) {
      // Positions went through SDL's 0..1 floats and may be off by a hair; rounding lets the
      // strings compare exactly.
      auto r = [](float v) { return static_cast<int>(std::lround(v)); };
      heard.push_back(Cat(what, " ", r(g.startPosition.x), ",", r(g.startPosition.y), " ", r(g.position.x),
                          ",", r(g.position.y), " ", static_cast<int>(g.swipe)));
    };
  };
  // The handlers write into the local list by reference, so all three ids are kept and
  // unsubscribed before the test returns.
  const int a = SwipeGesture::OnSwipeStart(note("start"));
  const int b = SwipeGesture::OnSwipe(note("swipe"));
  const int c = SwipeGesture::OnSwipeEnd(note("end"));
  // A tap with a tiny wobble is no swipe.
  Finger(SDL_FINGERDOWN, 1, 100, 860);
  engine->Tick();
  Finger(SDL_FINGERMOTION, 1, 103, 860);
  engine->Tick();
  Finger(SDL_FINGERUP, 1, 103, 860);
  engine->Tick();
  engine->Tick();
  EXPECT_TRUE(heard.empty());
  // A drag to the left.
  Finger(SDL_FINGERDOWN, 2, 300, 860);
  engine->Tick();
  Finger(SDL_FINGERMOTION, 2, 250, 860);
  engine->Tick();
  Finger(SDL_FINGERMOTION, 2, 200, 850);
  engine->Tick();
  engine->Tick();  // no movement: no swipe event
  Finger(SDL_FINGERUP, 2, 200, 850);
  engine->Tick();
  const int left = static_cast<int>(SwipeDirection::Left);
  // The first real movement raises start and swipe in the same frame, both with the touch-down
  // point as start position. The direction is taken over the whole drag: (-100, 10) is under 6°
  // off the axis and still Left. The end event repeats the last position.
  const std::vector<std::string> expected = {
      Cat("start 300,100 250,100 ", left), Cat("swipe 300,100 250,100 ", left),
      Cat("swipe 300,100 200,110 ", left), Cat("end 300,100 200,110 ", left)};
  EXPECT_EQ(heard, expected);
  // Without touches the mouse drives gestures too; unsubscribed handlers hear nothing.
  SwipeGesture::Unsubscribe(b);
  heard.clear();
  // y 500 and 300 from the top read as 460 and 660 from the bottom, hence Up. The "swipe" line is
  // absent because its handler is gone, while start and end are still heard.
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 500);
  engine->Tick();
  Mouse(SDL_MOUSEMOTION, 100, 300);
  engine->Tick();
  Mouse(SDL_MOUSEBUTTONUP, 100, 300);
  engine->Tick();
  const int up = static_cast<int>(SwipeDirection::Up);
  EXPECT_EQ(heard,
            (std::vector<std::string>{Cat("start 100,460 100,660 ", up), Cat("end 100,460 100,660 ", up)}));
  SwipeGesture::Unsubscribe(a);
  SwipeGesture::Unsubscribe(c);
}

}  // namespace
}  // namespace hs::test
