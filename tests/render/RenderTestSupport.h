// A headless engine with the interface and render systems, for tests that look at pixels.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

#include <memory>
#include <string>

namespace hs::test {

/// tests/render/data: fixture art (art/test/…) and display settings.
std::string RenderFixtures();

struct RigOptions {
  int width = 540;
  int height = 960;
  std::string dataDir = RenderFixtures();
  bool drawNothing = false;
  std::string screenshotFile;
  double screenshotAt = -1.0;
};

class RenderRig {
 public:
  explicit RenderRig(RigOptions options = {});
  ~RenderRig();
  RenderRig(const RenderRig&) = delete;
  RenderRig& operator=(const RenderRig&) = delete;

  Engine& engine() { return *engine_; }
  RenderSystem& render() { return *render_; }
  UiSystem& ui() { return *ui_; }

  /// A camera object at `position` showing `size` world units above and below it.
  GameObject* AddCamera(Vec2 position, float size, Color background, float depth = 0.0f,
                        const char* tag = "MainCamera");
  /// An overlay canvas at one pixel per unit covering the picture.
  GameObject* AddOverlayCanvas(const char* name = "Canvas", int sortingOrder = 0);
  /// An interface child with a rectangle of `size` centred at `offset` from the parent's centre.
  GameObject* AddElement(GameObject* parent, const char* name, Vec2 size, Vec2 offset = {});

  /// Runs one frame and returns its picture.
  PixelImage Frame();
  /// Destroys the engine now (its systems shut down first, as the program does).
  void Close();

 private:
  std::unique_ptr<Engine> engine_;
  UiSystem* ui_ = nullptr;  // both owned by the engine
  RenderSystem* render_ = nullptr;
};

/// Whether two colours agree within `tolerance` on every channel.
bool Near(Color a, Color b, float tolerance = 0.04f);

}  // namespace hs::test
