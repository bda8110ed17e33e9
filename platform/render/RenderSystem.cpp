#include "platform/render/RenderSystem.h"

#include "platform/engine/DataPaths.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"
#include "platform/engine/SdlLibrary.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Systems.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageLibrary.h"
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

namespace hs {

Color PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

namespace {

double SteadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes a captured picture as PNG and reports it in the event log.
bool WritePng(const PixelImage& image, const std::string& file) {
  if (image.rgba.empty()) return false;
  SDL_Surface* s =
      Sdl().CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  const ImageApi* images = Images();
  const bool ok = s && images && images->SavePNG(s, file.c_str()) == 0;
  if (!ok) {
    LogError("RENDER", Cat("could not write the screenshot \"", file,
                           "\": ", images ? Sdl().GetError() : "no SDL_image"));
  } else {
    EventLog::Emit("screenshot", {{"file", file}, {"width", image.width}, {"height", image.height}});
  }
  Sdl().FreeSurface(s);
  return ok;
}

}  // namespace

Vec2 ArtSizes::WorldSize(const std::string& path) {
  Engine* engine = Engine::Current();
  if (engine) {
    if (auto* rs = engine->GetSystem<RenderSystem>()) return rs->device().art().WorldSize(path);
  }
  // No renderer (tools, tests without systems): read sizes from the files alone.
  static std::map<std::string, std::unique_ptr<ArtCache>> caches;
  static const bool reset = ResetWhenEnginesEnd([] { caches.clear(); });
  (void)reset;
  const std::string dir = (engine ? engine->dataDir() : GameDataPaths().data.string()) + "/art";
  auto& cache = caches[dir];
  if (!cache) cache = std::make_unique<ArtCache>(dir, nullptr);
  return cache->WorldSize(path);
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
  const EngineConfig& config = engine.config();
  const Json& aspect = Settings::Get("display/aspect");
  if (aspect.is_array() && aspect.size() == 2 && aspect[0].is_number() && aspect[1].is_number() &&
      aspect[0].get<float>() > 0 && aspect[1].get<float>() > 0) {
    aspect_ = {aspect[0].get<float>(), aspect[1].get<float>()};
  }
  keepAspect_ = Settings::GetBool("display/keepAspect", true);
  if (auto c = Color::Parse(Settings::GetString("display/barColor", "#000000"))) barColor_ = *c;
  defaultDpi_ = static_cast<float>(Settings::GetNumber("display/defaultDpi", 96.0));
  const bool vsync = Settings::GetBool("display/vsync", true);
  const std::string title = Settings::GetString("display/title", "Heartstrings");

  const int w = std::max(1, config.windowWidth), h = std::max(1, config.windowHeight);
  if (config.drawNothing) {
    backend_ = CreateNullBackend(w, h);
  } else if (config.headless) {
    backend_ = CreateHeadlessBackend(w, h);
  } else {
    backend_ = CreateWindowBackend(title, w, h, config.fullscreen, vsync);
    if (backend_) {
      backend_->SetIcon(engine.dataDir() + "/art/" + Settings::GetString("display/icon", "ui/app_icon.svg"));
    }
    if (!backend_) {
      LogError("RENDER", "no window could be opened; run with --headless where there is no display");
      engine.Quit();
    }
  }
  if (!backend_) backend_ = CreateNullBackend(w, h);
  if (backend_->window()) Sdl().AddEventWatch(&RenderSystem::WatchWindowEvents, this);
  // A headless surface waits for the first picture (AttachRenderer).
  device_ = std::make_unique<RenderDevice>(backend_->window() ? backend_->renderer() : nullptr,
                                           engine.dataDir() + "/art");
  // A window's first sight of a big picture is rasterised on a few cores; headless pictures
  // stay on one thread, rasterised exactly as always.
  if (backend_->window()) {
    device_->art().SetRasterThreads(
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
  }
  device_->art().SetBudgetBytes(static_cast<size_t>(Settings::GetNumber("display/artCacheMegabytes", 192.0)) *
                                1024u * 1024u);
  fullscreenKey_ = Settings::GetString("display/fullscreenKey", "F11");
  idleAfterSeconds_ = Settings::GetNumber("display/idleAfterSeconds", 3.0);
  idleFramesPerSecond_ = Settings::GetNumber("display/idleFramesPerSecond", 3.0);
  lastInputAt_ = SteadyNow();
  Screen::SetResolutionHandler([this](int rw, int rh, bool fs) { ApplyResolution(rw, rh, fs); });
  // Input reads window points with y up; the picture sits inside the bars at its own resolution.
  Input::SetScreenMapping([this](Vec2 p) {
    const Vec2 k = backend_->pixelsPerWindowPoint();
    const float windowHeight = static_cast<float>(backend_->outputSize().height) / k.y;
    return WindowToScreen({p.x, windowHeight - p.y});
  });
  Input::SetWorldToScreen([this](Vec2 world) {
    if (const Camera* cam = Camera::main()) return cam->WorldToScreenPoint(world);
    // No camera yet: the one every level starts with, over the picture.
    CameraView v;
    v.orthographicSize = 4.8f;
    v.width = letterbox_.pictureWidth;
    v.height = letterbox_.pictureHeight;
    const Vec2 px = v.WorldToPixel(world);
    return Vec2{px.x, static_cast<float>(v.height) - px.y};
  });
  UpdateLayout();
}

RenderSystem::~RenderSystem() {
  if (backend_ && backend_->window()) Sdl().DelEventWatch(&RenderSystem::WatchWindowEvents, this);
  Screen::SetResolutionHandler(nullptr);
  Input::SetScreenMapping({});
  Input::SetWorldToScreen({});
  // The next engine starts from the usual screen, not from this one's window.
  Screen::Publish(ScreenMetrics{});
  if (target_) Sdl().DestroyTexture(target_);
  if (canvas_) Sdl().DestroyTexture(canvas_);
  device_.reset();
  backend_.reset();
}

void RenderSystem::ApplyResolution(int width, int height, bool /*fullscreen*/) {
  // The window mode stays the player's (--fullscreen, F11); the request sets how finely the
  // picture is drawn: the share of the native display it names, never more than the window.
  const Resolution native = backend_->nativeResolution();
  const float sx = native.width > 0 ? static_cast<float>(width) / native.width : 1.0f;
  const float sy = native.height > 0 ? static_cast<float>(height) / native.height : 1.0f;
  renderScale_ = Clamp(std::max(sx, sy), 0.05f, 1.0f);
  UpdateLayout();
}

void RenderSystem::UpdateLayout() {
  const Resolution out = backend_->outputSize();
  Letterbox lb;
  if (keepAspect_) {
    const float want = aspect_.x / aspect_.y;
    const float have = static_cast<float>(out.width) / static_cast<float>(out.height);
    if (have > want) {
      lb.height = out.height;
      lb.width = std::max(1, static_cast<int>(std::lround(out.height * want)));
    } else {
      lb.width = out.width;
      lb.height = std::max(1, static_cast<int>(std::lround(out.width / want)));
    }
    lb.x = (out.width - lb.width) / 2;
    lb.y = (out.height - lb.height) / 2;
  } else {
    lb.width = out.width;
    lb.height = out.height;
  }
  lb.pictureWidth = std::max(1, static_cast<int>(std::lround(lb.width * renderScale_)));
  lb.pictureHeight = std::max(1, static_cast<int>(std::lround(lb.height * renderScale_)));
  letterbox_ = lb;

  ScreenMetrics m;
  m.width = lb.pictureWidth;
  m.height = lb.pictureHeight;
  const float dpi = backend_->dpi();
  // The picture's pixels are bigger than the display's when drawn at a lower resolution.
  m.dpi = (dpi > 0.0f ? dpi : defaultDpi_) * renderScale_;
  const Resolution native = backend_->nativeResolution();
  m.nativeWidth = native.width;
  m.nativeHeight = native.height;
  m.fullScreen = backend_->fullscreen();
  Screen::Publish(m);
  Input::SetScreenSize({static_cast<float>(m.width), static_cast<float>(m.height)});
}

Vec2 RenderSystem::WindowToScreen(Vec2 p) const {
  const Vec2 k = backend_->pixelsPerWindowPoint();
  const Vec2 out{p.x * k.x, p.y * k.y};
  const float sx = static_cast<float>(letterbox_.pictureWidth) / static_cast<float>(letterbox_.width);
  const float sy = static_cast<float>(letterbox_.pictureHeight) / static_cast<float>(letterbox_.height);
  const float x = (out.x - letterbox_.x) * sx;
  const float y = (out.y - letterbox_.y) * sy;
  return {x, static_cast<float>(letterbox_.pictureHeight) - y};
}

Vec2 RenderSystem::ScreenToWindow(Vec2 s) const {
  const Vec2 k = backend_->pixelsPerWindowPoint();
  const float sx = static_cast<float>(letterbox_.width) / static_cast<float>(letterbox_.pictureWidth);
  const float sy = static_cast<float>(letterbox_.height) / static_cast<float>(letterbox_.pictureHeight);
  const float ox = letterbox_.x + s.x * sx;
  const float oy = letterbox_.y + (static_cast<float>(letterbox_.pictureHeight) - s.y) * sy;
  return {ox / k.x, oy / k.y};
}

void RenderSystem::SetFullscreen(bool on) {
  backend_->SetFullscreen(on);
  UpdateLayout();
}

void RenderSystem::PollInput(Engine& /*engine*/) {
  // Borderless full screen and back, on the window only.
  if (backend_->window() && !fullscreenKey_.empty() && Input::GetKeyDown(fullscreenKey_))
    SetFullscreen(!fullscreen());
}

void RenderSystem::AttachRenderer() {
  if (device_->sdl() || backend_->drawsNothing()) return;
  if (SDL_Renderer* r = backend_->renderer()) device_->AttachRenderer(r);
}

void RenderSystem::DrawFrame(Engine& engine) {
  LayOut(engine);
  frameStale_ = false;
  AttachRenderer();
  SDL_Renderer* r = backend_->renderer();
  const int pw = letterbox_.pictureWidth, ph = letterbox_.pictureHeight;
  if (!r) return;

  // Bars first; the picture then goes straight into its area, or through a smaller target
  // texture when the rendering resolution is lowered.
  const SDL_Color bar = ToSdlColor(barColor_);
  Sdl().SetRenderTarget(r, nullptr);
  Sdl().RenderSetViewport(r, nullptr);
  Sdl().RenderSetClipRect(r, nullptr);
  Sdl().SetRenderDrawColor(r, bar.r, bar.g, bar.b, 255);
  Sdl().RenderClear(r);
  const bool scaled = pw != letterbox_.width || ph != letterbox_.height;
  if (scaled) {
    if (!target_ || targetWidth_ != pw || targetHeight_ != ph) {
      if (target_) Sdl().DestroyTexture(target_);
      target_ = Sdl().CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
      targetWidth_ = pw;
      targetHeight_ = ph;
      if (target_) Sdl().SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    }
    Sdl().SetRenderTarget(r, target_);
  } else {
    const SDL_Rect vp{letterbox_.x, letterbox_.y, letterbox_.width, letterbox_.height};
    Sdl().RenderSetViewport(r, &vp);
    const SDL_Rect clip{0, 0, letterbox_.width, letterbox_.height};
    Sdl().RenderSetClipRect(r, &clip);
  }

  DrawScene(engine);

  if (scaled) {
    Sdl().SetRenderTarget(r, nullptr);
    Sdl().RenderSetViewport(r, nullptr);
    Sdl().RenderSetClipRect(r, nullptr);
    if (target_) {
      const SDL_Rect dst{letterbox_.x, letterbox_.y, letterbox_.width, letterbox_.height};
      Sdl().RenderCopy(r, target_, nullptr, &dst);
    }
  } else {
    Sdl().RenderSetClipRect(r, nullptr);
    Sdl().RenderSetViewport(r, nullptr);
  }
  device_->art().EndFrame();
}

void RenderSystem::DrawScene(Engine& engine) {
  const int pw = letterbox_.pictureWidth, ph = letterbox_.pictureHeight;
  RenderLayer* layer = engine.GetSystem<RenderLayer>();
  std::vector<Camera*> cameras = engine.FindObjectsOfType<Camera>();
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  if (cameras.empty())
    device_->FillRect(0, 0, static_cast<float>(pw), static_cast<float>(ph), Color::Black());
  const std::vector<Renderer*> renderers = engine.FindObjectsOfType<Renderer>();
  std::vector<DrawItem> items;
  // A camera that clears fills the whole picture, so whatever the cameras before it drew is never
  // seen (the main scene loading under the splash): drawing starts at the last one that clears.
  const auto clears = [](const Camera* c) {
    return c->clearFlags == CameraClearFlags::SolidColor || c->clearFlags == CameraClearFlags::Skybox;
  };
  const auto lastClear = std::find_if(cameras.rbegin(), cameras.rend(), clears);
  if (lastClear != cameras.rend()) cameras.erase(cameras.begin(), std::prev(lastClear.base()));
  for (Camera* camera : cameras) {
    const CameraView view = camera->View();
    if (clears(camera)) {
      Color bg = camera->backgroundColor;
      bg.a = 1.0f;
      device_->FillRect(0, 0, static_cast<float>(pw), static_cast<float>(ph), bg);
    }
    items.clear();
    long long seq = 0;
    for (Renderer* renderer : renderers) {
      ++seq;
      if (!camera->Draws(renderer->go().layer())) continue;
      items.push_back({renderer->sortingOrder, WorldZ(renderer->go()), seq,
                       [renderer](RenderDevice& d, const CameraView& v) { renderer->Draw(d, v); }});
    }
    if (layer) layer->CollectCameraItems(*camera, items);
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      if (a.z != b.z) return a.z > b.z;
      return a.sequence < b.sequence;
    });
    for (const DrawItem& item : items) item.draw(*device_, view);
  }
  if (layer) layer->DrawOverlay(*device_);

}

std::vector<RenderDevice::SignedDraw> RenderSystem::SignFrame(Engine& engine) {
  LayOut(engine);
  AttachRenderer();
  if (!backend_->renderer()) return {};
  device_->SetDrawPoses(engine.GetSystem<DrawPoses>());
  device_->BeginSignature();
  DrawScene(engine);
  std::vector<RenderDevice::SignedDraw> out = device_->EndSignature();
  device_->SetDrawPoses(nullptr);
  return out;
}

bool RenderSystem::ChangedAreas(Engine& engine, std::vector<SDL_Rect>& areas, bool& whole) {
  areas.clear();
  std::vector<RenderDevice::SignedDraw> now = SignFrame(engine);
  const int pw = letterbox_.pictureWidth, ph = letterbox_.pictureHeight;
  whole = !haveShown_ || now.size() != shown_.size() || pw != shownWidth_ || ph != shownHeight_;
  if (!whole) {
    // The same primitives in the same order: what differs is drawn again where it was and where
    // it is now, with everything that overlaps it, in the same order. Filtering reaches a pixel
    // beyond an edge; a little more costs nothing.
    const auto add = [&](const RenderDevice::SignedDraw& d) {
      const int left = std::clamp(static_cast<int>(std::floor(d.x0)) - 2, 0, pw);
      const int top = std::clamp(static_cast<int>(std::floor(d.y0)) - 2, 0, ph);
      const int right = std::clamp(static_cast<int>(std::ceil(d.x1)) + 2, 0, pw);
      const int bottom = std::clamp(static_cast<int>(std::ceil(d.y1)) + 2, 0, ph);
      if (right > left && bottom > top) areas.push_back({left, top, right - left, bottom - top});
    };
    for (size_t i = 0; i < now.size(); ++i) {
      if (now[i].signature == shown_[i].signature) continue;
      add(now[i]);
      add(shown_[i]);
    }
    // Overlapping areas become one; a frame that changes in many places is drawn whole.
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < areas.size() && !merged; ++i) {
        for (size_t j = i + 1; j < areas.size() && !merged; ++j) {
          if (Sdl().HasIntersection(&areas[i], &areas[j])) {
            SDL_Rect both;
            Sdl().UnionRect(&areas[i], &areas[j], &both);
            areas[i] = both;
            areas.erase(areas.begin() + static_cast<long>(j));
            merged = true;
          }
        }
      }
    }
    long long pixels = 0;
    for (const SDL_Rect& a : areas) pixels += static_cast<long long>(a.w) * a.h;
    if (areas.size() > 8 || pixels * 2 > static_cast<long long>(pw) * ph) whole = true;
  }
  shown_ = std::move(now);
  haveShown_ = true;
  shownWidth_ = pw;
  shownHeight_ = ph;
  if (whole) areas.clear();
  return whole || !areas.empty();
}

bool RenderSystem::PictureChanged(Engine& engine) {
  std::vector<SDL_Rect> areas;
  bool whole = false;
  return ChangedAreas(engine, areas, whole);
}

void RenderSystem::DrawCanvas(Engine& engine, const std::vector<SDL_Rect>& areas) {
  SDL_Renderer* r = backend_->renderer();
  const int pw = letterbox_.pictureWidth, ph = letterbox_.pictureHeight;
  if (!canvas_ || canvasWidth_ != pw || canvasHeight_ != ph) {
    if (canvas_) Sdl().DestroyTexture(canvas_);
    canvas_ = Sdl().CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
    canvasWidth_ = pw;
    canvasHeight_ = ph;
    if (!canvas_) return;
    Sdl().SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
    // The canvas is the whole picture: it replaces what is under it in the window (whatever the
    // last frame left there), never blends with it.
    Sdl().SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    canvasValid_ = false;
  }
  Sdl().SetRenderTarget(r, canvas_);
  Sdl().RenderSetViewport(r, nullptr);
  device_->SetPictureSize(pw, ph);
  device_->SetDrawPoses(engine.GetSystem<DrawPoses>());
  if (areas.empty() || !canvasValid_) {
    Sdl().RenderSetClipRect(r, nullptr);
    DrawScene(engine);
  } else {
    for (const SDL_Rect& area : areas) {
      Sdl().RenderSetClipRect(r, &area);
      DrawScene(engine);
    }
  }
  device_->SetDrawPoses(nullptr);
  Sdl().RenderSetClipRect(r, nullptr);
  Sdl().SetRenderTarget(r, nullptr);
  device_->art().EndFrame();
  canvasValid_ = true;
  ++framesDrawn_;
}

void RenderSystem::PresentCanvas() {
  SDL_Renderer* r = backend_->renderer();
  const SDL_Color bar = ToSdlColor(barColor_);
  Sdl().SetRenderTarget(r, nullptr);
  Sdl().RenderSetViewport(r, nullptr);
  Sdl().RenderSetClipRect(r, nullptr);
  Sdl().SetRenderDrawColor(r, bar.r, bar.g, bar.b, 255);
  const SDL_Rect dst{letterbox_.x, letterbox_.y, letterbox_.width, letterbox_.height};
  int ow = 0, oh = 0;
  if (canvas_ && Sdl().GetRendererOutputSize(r, &ow, &oh) == 0) {
    // The picture covers the window but for the bars beside or above and below it: only those
    // are filled, instead of clearing every pixel the copy then covers again.
    Sdl().SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    const SDL_Rect bars[4] = {{0, 0, ow, dst.y},
                              {0, dst.y + dst.h, ow, oh - (dst.y + dst.h)},
                              {0, dst.y, dst.x, dst.h},
                              {dst.x + dst.w, dst.y, ow - (dst.x + dst.w), dst.h}};
    for (const SDL_Rect& b : bars) {
      if (b.w > 0 && b.h > 0) Sdl().RenderFillRect(r, &b);
    }
  } else {
    Sdl().RenderClear(r);
  }
  if (canvas_) Sdl().RenderCopy(r, canvas_, nullptr, &dst);
  backend_->Present();
}

bool RenderSystem::ScreenshotDue(const Engine& engine) const {
  const EngineConfig& config = engine.config();
  return !config.screenshotFile.empty() && !screenshotTaken_ && config.screenshotAt >= 0.0 &&
         engine.time().time + 1e-9 >= config.screenshotAt;
}

void RenderSystem::LayOut(Engine& engine) {
  UpdateLayout();
  device_->SetPictureSize(letterbox_.pictureWidth, letterbox_.pictureHeight);
  if (RenderLayer* layer = engine.GetSystem<RenderLayer>())
    layer->PrepareFrame(letterbox_.pictureWidth, letterbox_.pictureHeight);
}

void RenderSystem::DrawWithPoses(Engine& engine) {
  // Moving bodies are drawn part of the way between their last two steps: physics has worked
  // out those poses for this frame (its Render runs first) and drawing asks for them; the
  // transforms keep the true ones.
  device_->SetDrawPoses(engine.GetSystem<DrawPoses>());
  DrawFrame(engine);
  device_->SetDrawPoses(nullptr);
  ++framesDrawn_;
}

void RenderSystem::Render(Engine& engine, float /*alpha*/) {
  // Nobody looks at a headless picture except through a screenshot or a capture: the frame is
  // only laid out (the interface's rectangles, the screen metrics and hit tests are what the
  // game reads), and drawn when a picture is asked for.
  if (!backend_->window() && !ScreenshotDue(engine)) {
    LayOut(engine);
    frameStale_ = true;
    return;
  }
  // A window keeps its picture in a canvas and draws again only what changed: the part of the
  // picture under the primitives that differ from the last frame's (a still menu costs one
  // signature pass a frame, an animated one the area of what moves). The canvas is shown again
  // when the desktop may have lost it. Without a present there is no wait for the display, so
  // an unchanged frame waits its share here.
  if (backend_->window() && !ScreenshotDue(engine)) {
    const double now = SteadyNow();
    // A screen left alone for a while (nobody touched it) that still moves (a menu's idle
    // animation) is drawn at a lower rate; the first input brings the full rate back at once.
    if (canvasValid_ && !exposed_ && idleFramesPerSecond_ > 0 && now - lastInputAt_ >= idleAfterSeconds_ &&
        now - lastShownAt_ < 1.0 / idleFramesPerSecond_) {
      ++framesSkipped_;
      PaceWindowFrame();
      return;
    }
    std::vector<SDL_Rect> areas;
    bool whole = false;
    const bool changed = ChangedAreas(engine, areas, whole);
    if (changed || !canvasValid_) {
      DrawCanvas(engine, areas);
    } else if (!exposed_ && now - lastShownAt_ < kIdleRefreshSeconds) {
      ++framesSkipped_;
      PaceWindowFrame();
      return;
    }
    exposed_ = false;
    lastShownAt_ = now;
    PresentCanvas();
    if (!firstShown_) {
      firstShown_ = true;
      // For start-up timing (heartstrings --events-timing): the moment the player first sees a frame.
      if (EventLog::OptionalKindEnabled("frame_shown")) EventLog::Emit("frame_shown", {});
    }
    lastFrameAt_ = SteadyNow();
    return;
  }
  DrawWithPoses(engine);
  canvasValid_ = false;  // the output was drawn directly; the canvas starts again whole
  if (ScreenshotDue(engine)) {
    screenshotTaken_ = true;
    WritePng(Capture(), engine.config().screenshotFile);
  }
  backend_->Present();
}

void RenderSystem::PaceWindowFrame() {
  const double wait = lastFrameAt_ + RefreshInterval() - SteadyNow();
  if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, 0.1)));
  lastFrameAt_ = SteadyNow();
}

double RenderSystem::RefreshInterval() const {
  SDL_DisplayMode mode;
  if (refreshHz_ <= 0) {
    SDL_Window* w = backend_->window();
    refreshHz_ =
        w && Sdl().GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  }
  return 1.0 / refreshHz_;
}

int RenderSystem::WatchWindowEvents(void* self, SDL_Event* event) {
  auto* rs = static_cast<RenderSystem*>(self);
  switch (event->type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      rs->lastInputAt_ = SteadyNow();
      break;
    default:
      break;
  }
  // Uncovered, restored or resized: whatever the desktop kept of the last frame may be gone.
  if (event->type == SDL_WINDOWEVENT) {
    switch (event->window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        rs->exposed_ = true;
        rs->lastInputAt_ = SteadyNow();
        break;
      default:
        break;
    }
  }
  return 0;
}

PixelImage RenderSystem::Capture() {
  PixelImage image;
  AttachRenderer();
  SDL_Renderer* r = backend_->renderer();
  if (!r) return image;
  // The last frame was only laid out: draw it now, as it would have been seen.
  if (frameStale_) DrawWithPoses(engine_);
  const Resolution out = backend_->outputSize();
  image.width = out.width;
  image.height = out.height;
  image.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4u);
  Sdl().SetRenderTarget(r, nullptr);
  if (Sdl().RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), out.width * 4) != 0) {
    LogError("RENDER", Cat("could not read the picture: ", Sdl().GetError()));
    return {};
  }
  return image;
}

bool RenderSystem::SaveScreenshot(Engine& engine, const std::string& file) {
  if (drawsNothing()) {
    LogError("RENDER", Cat("no screenshot \"", file, "\": this run draws nothing"));
    return false;
  }
  DrawFrame(engine);
  return WritePng(Capture(), file);
}

void RenderSystem::Shutdown(Engine& engine) {
  const EngineConfig& config = engine.config();
  if (!config.screenshotFile.empty() && !screenshotTaken_) {
    screenshotTaken_ = true;
    // The last frame's state is still there: draw it once more and keep it.
    SaveScreenshot(engine, config.screenshotFile);
  }
}

}  // namespace hs
