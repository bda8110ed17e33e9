// Where a frame goes: a window on the desktop, a software surface for headless screenshots, or
// nowhere (tests that draw nothing). Every back end that draws offers an SDL renderer, so the
// drawing code is the same for all of them.
#pragma once

#include "platform/engine/Math.h"
#include "platform/os/Screen.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace hs {

struct EngineConfig;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Null for the back end that draws nothing. The headless back end makes its surface at the
  /// first call (null when that fails, with one log line).
  virtual SDL_Renderer* renderer() = 0;
  /// True only for the back end that never draws.
  virtual bool drawsNothing() const { return false; }
  /// Size of the whole output in pixels (the window's drawable area or the surface).
  virtual Resolution outputSize() = 0;
  /// Output pixels per window coordinate (above 1 on high-density displays).
  virtual Vec2 pixelsPerWindowPoint() { return {1.0f, 1.0f}; }
  /// Shows the frame.
  virtual void Present() {}
  virtual void SetFullscreen(bool /*fullscreen*/) {}
  virtual bool fullscreen() const { return false; }
  /// Dots per inch of the display, or 0 when it does not say.
  virtual float dpi() const { return 0.0f; }
  /// The display's own resolution; the output size when there is no display.
  virtual Resolution nativeResolution() { return outputSize(); }
  /// The window, when there is one.
  virtual SDL_Window* window() { return nullptr; }
  /// Gives the window the picture of an SVG file as its icon (task bar, window switcher); a file
  /// that cannot be drawn logs one line and leaves the desktop's default. Nothing without a window.
  virtual void SetIcon(const std::string& /*svgFile*/) {}
  virtual const char* name() const = 0;
};

/// Draws nothing; the output is `width` × `height`.
std::unique_ptr<RenderBackend> CreateNullBackend(int width, int height);
/// Draws into a software surface of `width` × `height`, made for the first picture; no display needed.
std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height);
/// Opens a resizable window; nullptr (with one log line) when no window can be opened.
std::unique_ptr<RenderBackend> CreateWindowBackend(const std::string& title, int width, int height,
                                                   bool fullscreen, bool vsync);

}  // namespace hs
