/*
 * Builds a headless engine for tests, puts cameras, canvases and elements into it, and hands back
 * the picture of a frame. The constructor creates the engine, makes a scene active and then adds
 * the two systems; objects are added next, and each Frame ticks the engine before capturing. The
 * engine owns the systems, so the raw pointers to them hold only until Close.
 */
#include "tests/render/RenderTestSupport.h"

#include "platform/PlatformRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace hs::test {

std::string RenderFixtures() { return std::string(HS_TEST_FIXTURES) + "/render/data"; }

RenderRig::RenderRig(RigOptions o) {
  RegisterRenderComponents();
  RegisterUiComponents();
  EngineConfig c;
  c.dataDir = o.dataDir;
  c.headless = true;
  c.drawNothing = o.drawNothing;
  c.windowWidth = o.width;
  c.windowHeight = o.height;
  c.screenshotFile = o.screenshotFile;
  c.screenshotAt = o.screenshotAt;
  engine_ = std::make_unique<Engine>(c);
  engine_->scenes().SetActiveScene(engine_->scenes().CreateScene("Test"));
  ui_ = &engine_->AddSystem(std::make_unique<UiSystem>(*engine_));
  render_ = &engine_->AddSystem(std::make_unique<RenderSystem>(*engine_));
}

RenderRig::~RenderRig() { Close(); }

void RenderRig::Close() {
  // The borrowed pointers are cleared before their owner goes. A second call finds everything null
  // already, so the destructor may follow an explicit Close.
  render_ = nullptr;
  ui_ = nullptr;
  engine_.reset();
}

GameObject* RenderRig::AddCamera(Vec2 position, float size, Color background, float depth, const char* tag) {
  GameObject* o = engine_->CreateObject("Camera");
  o->SetTag(tag);
  o->SetLocalPosition(position);
  o->SetLocalZ(-10.0f);
  auto* cam = o->AddComponent<Camera>();
  // Half the visible height: 4.8 shows 9.6 units, so a 960-pixel picture has 100 pixels to the
  // unit.
  cam->orthographicSize = size;
  cam->backgroundColor = background;
  cam->depth = depth;
  return o;
}

GameObject* RenderRig::AddOverlayCanvas(const char* name, int sortingOrder) {
  GameObject* o = engine_->CreateObject(name);
  auto* canvas = o->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  o->AddComponent<RectTransform>();
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 1.0f;
  return o;
}

GameObject* RenderRig::AddElement(GameObject* parent, const char* name, Vec2 size, Vec2 offset) {
  GameObject* o = engine_->CreateChild(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->anchoredPosition = offset;
  return o;
}

PixelImage RenderRig::Frame() {
  engine_->Tick();
  return render_->Capture();
}

// The limit is inclusive and applies to each channel alone; the default 0.04 is about 10 steps out
// of 255.
bool Near(Color a, Color b, float t) {
  return std::fabs(a.r - b.r) <= t && std::fabs(a.g - b.g) <= t && std::fabs(a.b - b.b) <= t &&
         std::fabs(a.a - b.a) <= t;
}

}  // namespace hs::test
