// Screen and display metrics as the game sees them: the size of the game's picture in pixels, the
// display's dots per inch and native resolution, and the rendering resolution the game may lower.
// The renderer publishes the metrics every frame; tests may pose as any device.
#pragma once

#include <functional>
#include <optional>

namespace hs {

/// A size in pixels.
struct Resolution {
  int width = 0;
  int height = 0;
  bool operator==(const Resolution&) const = default;
};

/// Everything Screen reports, in one record.
struct ScreenMetrics {
  int width = 540;  ///< the game's picture (its rendering resolution), pixels
  int height = 960;
  float dpi = 96.0f;      ///< dots per inch of the display the picture is on
  int nativeWidth = 540;  ///< the display's own resolution, pixels
  int nativeHeight = 960;
  bool fullScreen = false;  ///< the window covers the display
};

class Screen final {
 public:
  /// Width of the game's picture in pixels (what cameras and the interface lay out for).
  static int width();
  static int height();
  /// Dots per inch of the display; a display that does not say reports the configured default.
  static float dpi();
  /// The native resolution of the main display.
  static Resolution currentResolution();
  static bool fullScreen();
  /// Asks for a rendering resolution. On the desktop the picture is drawn at the share of its
  /// window size that (width, height) is of the native display (never more than the window), and
  /// the window mode stays the player's choice; each request is written to the event log as
  /// "resolution". While metrics are faked, the fake screen takes the size and mode at once.
  static void SetResolution(int width, int height, bool fullscreen);

  // --- the renderer's side ---
  /// Publishes the real metrics (ignored for reading while a fake is set).
  static void Publish(const ScreenMetrics& metrics);
  /// Who carries out SetResolution; nullptr to stop.
  static void SetResolutionHandler(std::function<void(int, int, bool)> handler);

  // --- tests ---
  /// Poses as a device with these metrics until called with nullopt.
  static void FakeForTesting(std::optional<ScreenMetrics> metrics);
  /// The metrics reads answer with now.
  static ScreenMetrics metrics();
};

}  // namespace hs
