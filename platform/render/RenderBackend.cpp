/*
 * Gives the engine three places to send a frame: one that only remembers a size, a software
 * surface in memory, and a desktop window. The Create functions at the end raise each size to at
 * least 1 before building a class. The window is opened in full, renderer included, before
 * WindowBackend takes ownership, so its methods use both pointers without checking them. The
 * headless class works the other way round and makes its SDL objects at the first call to
 * renderer().
 */
#include "platform/render/RenderBackend.h"

#include "platform/engine/Log.h"
#include "platform/engine/SdlLibrary.h"
#include "platform/render/ImageLibrary.h"

#include <SDL.h>

namespace hs {

namespace {

class NullBackend final : public RenderBackend {
 public:
  NullBackend(int w, int h) : size_{w, h} {}
  SDL_Renderer* renderer() override { return nullptr; }
  bool drawsNothing() const override { return true; }
  Resolution outputSize() override { return size_; }
  const char* name() const override { return "null"; }

 private:
  Resolution size_;
};

class HeadlessBackend final : public RenderBackend {
 public:
  HeadlessBackend(int w, int h) : size_{w, h} {}
  // The renderer draws into the surface, so it goes first. Both are still null when no picture was
  // ever asked for, and then SDL is not called.
  ~HeadlessBackend() override {
    if (renderer_) Sdl().DestroyRenderer(renderer_);
    if (surface_) Sdl().FreeSurface(surface_);
  }
  // The surface is made for the first picture: most headless runs draw none, and need neither
  // its 2 MB of pixels nor SDL itself.
  SDL_Renderer* renderer() override {
    if (!tried_) Make();
    return renderer_;
  }
  Resolution outputSize() override { return size_; }
  const char* name() const override { return "headless"; }

 private:
  // tried_ is set before anything can fail, so a failed attempt logs one line and later renderer()
  // calls return null without trying again.
  void Make() {
    tried_ = true;
    surface_ = Sdl().CreateRGBSurfaceWithFormat(0, size_.width, size_.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
      LogError("RENDER",
               Cat("could not create a ", size_.width, " x ", size_.height, " picture: ", Sdl().GetError()));
      return;
    }
    renderer_ = Sdl().CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      LogError("RENDER", Cat("could not create the software renderer: ", Sdl().GetError()));
      // Without a renderer the surface has no use; the pointer is cleared so the destructor does
      // not free it twice.
      Sdl().FreeSurface(surface_);
      surface_ = nullptr;
    }
  }

  Resolution size_;
  bool tried_ = false;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

class WindowBackend final : public RenderBackend {
 public:
  WindowBackend(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
  // Undoes CreateWindowBackend in reverse order. SDL counts subsystem starts, so this quit
  // balances the one InitSubSystem made there.
  ~WindowBackend() override {
    Sdl().DestroyRenderer(renderer_);
    Sdl().DestroyWindow(window_);
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Renderer* renderer() override { return renderer_; }
  Resolution outputSize() override {
    int w = 0, h = 0;
    // When the renderer cannot tell its size, the window's size in window coordinates stands in.
    // The result is at least 1 x 1, so callers can divide by it.
    if (Sdl().GetRendererOutputSize(renderer_, &w, &h) != 0) Sdl().GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
  }
  // A window 800 points wide with an output of 1600 pixels gives 2. A window reporting no size
  // gives 1, which avoids dividing by zero.
  Vec2 pixelsPerWindowPoint() override {
    int ww = 0, wh = 0;
    Sdl().GetWindowSize(window_, &ww, &wh);
    const Resolution out = outputSize();
    if (ww <= 0 || wh <= 0) return {1.0f, 1.0f};
    return {static_cast<float>(out.width) / ww, static_cast<float>(out.height) / wh};
  }
  void Present() override { Sdl().RenderPresent(renderer_); }
  void SetIcon(const std::string& svgFile) override {
    // 128 px: big enough for the largest size desktops ask of a window icon, and SDL scales down.
    constexpr int kIconPixels = 128;
    SDL_RWops* rw = Sdl().RWFromFile(svgFile.c_str(), "rb");
    const ImageApi* images = Images();
    // A missing file or a missing SDL_image both leave the icon null. The loader does not close
    // the stream, so it is closed below whether or not the picture loaded.
    SDL_Surface* icon = rw && images ? images->LoadSizedSVG_RW(rw, kIconPixels, kIconPixels) : nullptr;
    if (rw) Sdl().RWclose(rw);
    if (!icon) {
      LogError("RENDER",
               Cat("no window icon from ", svgFile, ": ", images ? Sdl().GetError() : "no SDL_image"));
      return;
    }
    Sdl().SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    Sdl().FreeSurface(icon);
  }
  void SetFullscreen(bool on) override {
    if (on == fullscreen()) return;
    // The desktop kind of full screen covers the display at its current resolution and changes no
    // display mode; 0 returns to a plain window.
    if (Sdl().SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      LogError("RENDER", Cat("could not switch full screen: ", Sdl().GetError()));
    }
  }
  bool fullscreen() const override {
    // The desktop flag contains the bit of SDL_WINDOW_FULLSCREEN plus one more, so the whole mask
    // is compared, not just tested for non-zero.
    return (Sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  float dpi() const override {
    float d = 0.0f;
    const int display = Sdl().GetWindowDisplayIndex(window_);
    if (display < 0 || Sdl().GetDisplayDPI(display, &d, nullptr, nullptr) != 0) return 0.0f;
    return d;
  }
  Resolution nativeResolution() override {
    SDL_DisplayMode mode{};
    // A negative index means SDL could not place the window on a display; the first display is
    // asked instead.
    const int display = std::max(0, Sdl().GetWindowDisplayIndex(window_));
    if (Sdl().GetDesktopDisplayMode(display, &mode) != 0) return outputSize();
    return {mode.w, mode.h};
  }
  SDL_Window* window() override { return window_; }
  const char* name() const override { return "window"; }

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateNullBackend(int width, int height) {
  return std::make_unique<NullBackend>(std::max(1, width), std::max(1, height));
}

std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height) {
  return std::make_unique<HeadlessBackend>(std::max(1, width), std::max(1, height));
}

// Each step that fails undoes the ones before it, so a null result leaves no window and no started
// subsystem behind.
std::unique_ptr<RenderBackend> CreateWindowBackend(const std::string& title, int width, int height,
                                                   bool fullscreen, bool vsync) {
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError("RENDER", Cat("could not start the video system: ", Sdl().GetError()));
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = Sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(1, width), std::max(1, height), flags);
  if (!window) {
    LogError("RENDER", Cat("could not open a window: ", Sdl().GetError()));
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Target textures are asked for because RenderSystem draws its canvas and its reduced-resolution
  // picture into them.
  Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = Sdl().CreateRenderer(window, -1, rflags);
  if (!renderer) {
    // No accelerated driver (a virtual display, say): the software one draws the same picture.
    renderer = Sdl().CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer) {
    LogError("RENDER", Cat("could not create a renderer for the window: ", Sdl().GetError()));
    Sdl().DestroyWindow(window);
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<WindowBackend>(window, renderer);
}

}  // namespace hs
