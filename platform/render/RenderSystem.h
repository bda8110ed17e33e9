// The render system (engine stage 8): lays the game's picture into the output with bars that keep
// its aspect, draws every camera in depth order (each clearing as it says, then its renderers
// sorted by order and distance), then the interface overlays, and presents. It keeps the Screen
// metrics current, carries out Screen::SetResolution, toggles full screen, and writes the
// screenshot a run asks for. The back end follows the engine's configuration: a window, a
// headless software picture, or nothing at all.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/os/Screen.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Rect;

namespace hs {

class Camera;

/// One thing a camera draws, sorted with the others: lower order first, then larger z first.
struct DrawItem {
  int sortingOrder = 0;
  float z = 0.0f;
  long long sequence = 0;
  std::function<void(RenderDevice&, const CameraView&)> draw;
};

/// A system that adds its own pictures to the frame (the interface). The render system finds it
/// among the engine's systems.
class RenderLayer {
 public:
  virtual ~RenderLayer() = default;
  /// Before the cameras draw: lay out for a picture of this many pixels.
  virtual void PrepareFrame(int width, int height) = 0;
  /// What `camera` should draw besides its renderers (interfaces shown by or in front of it).
  virtual void CollectCameraItems(const Camera& camera, std::vector<DrawItem>& out) = 0;
  /// After every camera: what covers the whole picture.
  virtual void DrawOverlay(RenderDevice& device) = 0;
};

/// Where the game's picture sits in the output.
struct Letterbox {
  int x = 0, y = 0, width = 1, height = 1;  ///< output pixels of the picture's area
  int pictureWidth = 1;                     ///< pixels the picture is drawn at (the rendering resolution)
  int pictureHeight = 1;
};

/// Pixels of a captured frame, RGBA, rows top to bottom.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  /// The colour at (x, y) from the top-left; transparent black outside.
  Color At(int x, int y) const;
};

/// The art's own size in world units, answered with or without a renderer.
class ArtSizes final {
 public:
  static Vec2 WorldSize(const std::string& path);
};

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  void PollInput(Engine& engine) override;
  void Render(Engine& engine, float alpha) override;
  void Shutdown(Engine& engine) override;

  RenderDevice& device() { return *device_; }
  const char* backendName() const { return backend_->name(); }
  bool drawsNothing() const { return backend_->drawsNothing(); }
  const Letterbox& letterbox() const { return letterbox_; }

  /// A point in window coordinates (as mouse and touch events give them) to screen pixels of the
  /// game's picture (origin at its bottom-left, y up). Points on the bars fall outside the picture.
  Vec2 WindowToScreen(Vec2 windowPoint) const;
  /// The reverse, for tools that click by position.
  Vec2 ScreenToWindow(Vec2 screenPoint) const;

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return backend_->fullscreen(); }

  /// Draws the current state of the game into the output without presenting it (true poses;
  /// the frame's own drawing in Render shows moving bodies between physics steps).
  void DrawFrame(Engine& engine);
  /// The picture of the last frame (drawn now if that frame was only laid out: headless runs
  /// draw only when a picture is asked for); empty for the back end that draws nothing.
  PixelImage Capture();
  /// Draws the current state and writes it as a PNG; false (with one log line) on failure.
  bool SaveScreenshot(Engine& engine, const std::string& file);

  /// Frames drawn so far (a headless run draws only the frames a picture is taken of).
  long long framesDrawn() const { return framesDrawn_; }
  /// Window frames not drawn because the picture had not changed.
  long long framesSkipped() const { return framesSkipped_; }
  /// Whether the picture the game would draw now differs from the one this asked about last
  /// (true the first time). Cheap: nothing is drawn, the frame's draw calls are compared.
  bool PictureChanged(Engine& engine);
  /// A still window is drawn again at least this often, in case the desktop lost the picture.
  static constexpr double kIdleRefreshSeconds = 1.0;

 private:
  /// Hands the device the back end's renderer once it has one to draw with (a headless surface
  /// is made for the first picture).
  void AttachRenderer();
  void UpdateLayout();
  /// The screen metrics and the interface's layout for this frame, without drawing.
  void LayOut(Engine& engine);
  /// Draws the frame as the player would see it (moving bodies between their steps).
  void DrawWithPoses(Engine& engine);
  /// Whether this frame is the one the run's screenshot is taken of.
  bool ScreenshotDue(const Engine& engine) const;
  /// The cameras, their renderers and the interface, into whatever the output is now.
  void DrawScene(Engine& engine);
  /// What the frame would draw, primitive by primitive, without drawing it.
  std::vector<RenderDevice::SignedDraw> SignFrame(Engine& engine);
  /// Whether the frame differs from the last one asked about; `areas` are the parts of the
  /// picture to draw again, none with `whole` when all of it has to be.
  bool ChangedAreas(Engine& engine, std::vector<SDL_Rect>& areas, bool& whole);
  /// The window's kept picture drawn again inside `areas` (all of it when there are none).
  void DrawCanvas(Engine& engine, const std::vector<SDL_Rect>& areas);
  void PresentCanvas();
  /// Seconds between the display's refreshes.
  double RefreshInterval() const;
  /// A window frame that shows nothing new waits out its share of a refresh.
  void PaceWindowFrame();
  static int WatchWindowEvents(void* self, SDL_Event* event);
  void ApplyResolution(int width, int height, bool fullscreen);

  Engine& engine_;
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<RenderDevice> device_;
  Letterbox letterbox_;
  Vec2 aspect_{540.0f, 960.0f};  // the picture's width and height ratio
  bool keepAspect_ = true;
  Color barColor_ = Color::Black();
  float defaultDpi_ = 96.0f;
  float renderScale_ = 1.0f;  // from Screen::SetResolution
  std::string fullscreenKey_;
  SDL_Texture* target_ = nullptr;
  int targetWidth_ = 0, targetHeight_ = 0;
  bool screenshotTaken_ = false;
  bool frameStale_ = false;  // the last frame was laid out but not drawn
  long long framesDrawn_ = 0;
  long long framesSkipped_ = 0;
  std::vector<RenderDevice::SignedDraw> shown_;  // the primitives of the last frame compared
  bool haveShown_ = false;
  int shownWidth_ = 0, shownHeight_ = 0;
  SDL_Texture* canvas_ = nullptr;  // the window's picture, kept between frames
  int canvasWidth_ = 0, canvasHeight_ = 0;
  bool canvasValid_ = false;
  bool firstShown_ = false;
  bool exposed_ = false;     // the window needs its picture again
  double lastShownAt_ = -1e9;  // steady seconds of the last frame drawn in the window
  double lastFrameAt_ = 0.0;   // steady seconds at the end of the last window frame
  mutable int refreshHz_ = 0;
  double lastInputAt_ = 0.0;           // steady seconds of the last input event in the window
  double idleAfterSeconds_ = 3.0;      // display/idleAfterSeconds
  double idleFramesPerSecond_ = 3.0;   // display/idleFramesPerSecond; 0 keeps the full rate
};

}  // namespace hs
