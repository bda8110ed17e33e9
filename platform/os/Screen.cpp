/*
 * Holds the screen metrics in one process-wide state with a real record and an optional fake.
 * Reads go through metrics(), which prefers the fake. SetResolution changes the fake if there is
 * one, otherwise asks the handler, and without a handler writes the real size itself.
 */
#include "platform/os/Screen.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"

namespace hs {

namespace {
struct ScreenState {
  ScreenMetrics real;
  std::optional<ScreenMetrics> fake;
  std::function<void(int, int, bool)> handler;
};
ScreenState& State() {
  static ScreenState state;
  // Fakes too: a test that poses as a device poses for its engine only.
  static const bool reset = ResetWhenEnginesEnd([] { State() = ScreenState(); });
  (void)reset;
  return state;
}
}  // namespace

ScreenMetrics Screen::metrics() {
  const ScreenState& s = State();
  return s.fake ? *s.fake : s.real;
}

int Screen::width() { return metrics().width; }
int Screen::height() { return metrics().height; }
float Screen::dpi() { return metrics().dpi; }
Resolution Screen::currentResolution() {
  const ScreenMetrics m = metrics();
  return {m.nativeWidth, m.nativeHeight};
}
bool Screen::fullScreen() { return metrics().fullScreen; }

void Screen::SetResolution(int width, int height, bool fullscreen) {
  // Written before the size check, so a refused request is in the event log too.
  EventLog::Emit("resolution", {{"width", width}, {"height", height}, {"fullscreen", fullscreen}});
  if (width <= 0 || height <= 0) {
    LogError("SCREEN", Cat("ignored a resolution of ", width, " x ", height));
    return;
  }
  ScreenState& s = State();
  if (s.fake) {
    s.fake->width = width;
    s.fake->height = height;
    s.fake->fullScreen = fullscreen;
    return;
  }
  if (s.handler) {
    // The real record is left alone here; reads show a new size only once it is published.
    s.handler(width, height, fullscreen);
  } else {
    // Nothing draws: the picture simply is that size.
    s.real.width = width;
    s.real.height = height;
  }
}

// Replaces the real record whole. Under a fake it is still stored, and shows when the fake is
// cleared.
void Screen::Publish(const ScreenMetrics& m) { State().real = m; }

void Screen::SetResolutionHandler(std::function<void(int, int, bool)> handler) {
  State().handler = std::move(handler);
}

void Screen::FakeForTesting(std::optional<ScreenMetrics> m) { State().fake = std::move(m); }

}  // namespace hs
