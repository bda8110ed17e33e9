// The interface system. Stage 1 (after input): pointer events go to the top-most interface
// element under the pointer (hits run from the highest canvas and the last-drawn element down,
// so an open dialog catches what is meant for the buttons beneath it); pointer-down and click
// receivers are found up the hierarchy from there. Before input and before drawing it lays out
// every canvas; at stage 8 it draws them for the render system (overlays over everything,
// camera and world canvases among the world's sprites).
#pragma once

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hs {

class UiSystem final : public EngineSystem, public RenderLayer {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  void PollInput(Engine& engine) override;
  void PrepareFrame(int width, int height) override;
  void CollectCameraItems(const Camera& camera, std::vector<DrawItem>& out) override;
  void DrawOverlay(RenderDevice& device) override;

  /// The interface system of the current engine, if it has one.
  static UiSystem* Of(Engine& engine) { return engine.GetSystem<UiSystem>(); }

  /// Lays out every canvas for the current screen size.
  void Layout();

  // --- pointers, in screen pixels (origin at the bottom-left of the picture, y up) ---
  void PointerDown(int pointerId, Vec2 screen);
  void PointerMove(int pointerId, Vec2 screen);
  void PointerUp(int pointerId, Vec2 screen);
  /// The pointer went away without a release (focus lost): no click.
  void PointerCancel(int pointerId);
  /// The pointer id the mouse uses.
  static constexpr int kMousePointer = -1;
  /// The top-most element under a point that catches pointers; nullptr when none.
  Graphic* Raycast(Vec2 screen);
  /// Whether an interface element would catch a pointer at this point.
  bool IsPointerOverUI(Vec2 screen) { return Raycast(screen) != nullptr; }

  /// Clicks an interface object by path ("Canvas/WinMenu/Next"), as a finger would: down and up
  /// at the centre of its rectangle, so whatever covers it takes the click instead. False (with
  /// one log line) when the object is missing, hidden or the click reached something else.
  bool ClickObject(const std::string& path);
  /// Where an object's centre is on the screen; false when it is not on an active canvas.
  bool ScreenCenterOf(const GameObject& object, Vec2& out);

  /// Whether pointer events are delivered now (see EventSystem).
  bool inputEnabled() const;

 private:
  struct Element {
    Ref<Graphic> graphic;
    float alpha = 1.0f;
    bool catches = true;  // raycast target under groups that block
  };
  struct CanvasFrame {
    Ref<Canvas> canvas;
    RenderMode mode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> camera;
    std::vector<Element> elements;
    long long sequence = 0;
  };
  struct Press {
    Ref<GameObject> down;
    Ref<GameObject> click;
  };
  /// What a component is to the layout.
  enum class UiKind : unsigned char { Other, Group, Rect, Graphic, Button };
  /// The kind of `c`, worked out once per registered type (the layout asks for every component
  /// of every interface object, every frame).
  UiKind KindOf(Component& c) {
    // Asked for every component of every interface object, every frame: one look in a small
    // table by the type's address settles nearly all of them.
    if (const TypeInfo* type = c.type()) {
      const KnownKind& known = kindTable_[KindSlot(type)];
      if (known.type == type) return known.kind;
    }
    return FindKind(c);
  }
  UiKind FindKind(Component& c);
  /// Types are made by new, so their addresses step by 16 bytes at least.
  static size_t KindSlot(const TypeInfo* type) { return (reinterpret_cast<std::uintptr_t>(type) >> 4) % kKindSlots; }

  void LayOutCanvas(Canvas& canvas, int width, int height, long long sequence, CanvasFrame& frame);
  void Walk(GameObject& object, const UiRect& parentRect, float alpha, bool blocks, CanvasFrame& frame,
            bool isRoot);
  /// Canvas frames in hit order (top-most first).
  std::vector<const CanvasFrame*> HitOrder() const;
  bool ToCanvasWorld(const CanvasFrame& frame, Vec2 screen, Vec2& world) const;
  void DrawFrame(const CanvasFrame& frame, RenderDevice& device, const UiSpace& space);
  void ReadInput(Engine& engine);

  Engine& engine_;
  std::vector<std::pair<const TypeInfo*, UiKind>> kinds_;  // by registered type, few
  struct KnownKind {
    const TypeInfo* type = nullptr;
    UiKind kind = UiKind::Other;
  };
  static constexpr size_t kKindSlots = 32;
  std::array<KnownKind, kKindSlots> kindTable_{};  // the kinds_ entries last asked for, by type address
  std::vector<CanvasFrame> frames_;
  std::vector<Canvas*> canvases_;  // the canvases of the layout under way
  bool layingOut_ = false;
  std::map<int, Press> presses_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace hs
