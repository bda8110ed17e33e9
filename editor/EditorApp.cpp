/*
 * Runs the level editor: RunEditor stages a working copy of the level, starts an engine on it and
 * ticks until the window closes, while EditorSystem edits the document from inside that engine.
 * Every edit goes to the LevelDocument, whose changed revision makes the next edit frame rewrite
 * the working copy and load the scene again. The same document is written out for play-tests and
 * for the separate level tool, which validates and solves in child processes polled once a frame.
 * The author's own file is written by Save alone, and unsaved changes are kept aside on closing.
 */
#include "editor/EditorApp.h"

#include "app/GameRegistry.h"
#include "editor/ChildProcess.h"
#include "editor/ImGuiDraw.h"
#include "editor/LevelDocument.h"
#include "platform/engine/DataPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Systems.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "tools/hs-level/LevelSim.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace hs {

namespace fs = std::filesystem;
using DocJson = LevelDocument::Json;

namespace {

// Width of the two left panels in window points; the inspector and the solver panel on the right
// add 30, which makes 280.
constexpr float kPanelWidth = 250.0f;

/// The level tool beside this program (installed or built together), else the one this build made.
std::string LevelToolPath() {
  std::error_code ec;
  // On Linux this link names the running program. If it cannot be read, the path given at build
  // time is the one candidate left.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For an editor at /opt/bin/hs-edit this tries /opt/bin/hs-level, then
    // /opt/tools/hs-level/hs-level.
    for (const fs::path& p : {self.parent_path() / "hs-level", self.parent_path().parent_path() / "tools/hs-level/hs-level"}) {
      if (IsRunnableFile(p.string())) return p.string();
    }
  }
#ifdef HS_LEVEL_TOOL
  if (IsRunnableFile(HS_LEVEL_TOOL)) return HS_LEVEL_TOOL;
#endif
  // Empty means no tool: MaybeValidate then does nothing and StartSolve reports it, while editing
  // and play-testing go on.
  return "";
}

// `fmt` must hold exactly one conversion for a double. The result is cut at 63 characters, the
// buffer less its closing zero.
std::string Format(const char* fmt, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a);
  return buf;
}

/// "RopeL@0.62-0.92 after RopeR@0.40" for a window of the level tool's JSON.
std::string WindowText(const nlohmann::json& w) {
  // The solver panel passes a null value when the tool gave no window, and that reads "none".
  if (!w.is_object()) return "none";
  std::string s = w.value("rope", "?") + "@" + Format("%.2f", w.value("from", 0.0)) + "-" +
                  Format("%.2f", w.value("to", 0.0)) + " (" + Format("%.2f", w.value("width", 0.0)) + " s)";
  if (w.contains("before") && w["before"].is_array() && !w["before"].empty()) {
    s += " after";
    for (const auto& b : w["before"]) s += " " + b.value("rope", "?") + "@" + Format("%.2f", b.value("at", 0.0));
  }
  if (w.value("open", false)) s += " (up to the horizon)";
  return s;
}

/// A validator fault that names an object.
struct Fault {
  std::string object;  ///< "level" for the whole level
  std::string what;
};

/// The editor's side of the engine: it runs first in every frame (the solution's swipes reach the
/// input layer before the frame's snapshot, as a replay's do), builds the panels after LateUpdate,
/// and draws them over the game's picture and interface.
class EditorSystem final : public EngineSystem, public RenderLayer {
 public:
  EditorSystem(std::string target, LevelDocument doc,
               std::string workFile, std::string sceneName, std::string workDir, std::vector<int> doors)
      : doors_(std::move(doors)),
        target_(std::move(target)),
        doc_(std::move(doc)),
        workFile_(std::move(workFile)),
        scene_(std::move(sceneName)),
        workDir_(std::move(workDir)),
        tool_(LevelToolPath()) {
    // Save goes back to the file the level came from until the author types another name in the
    // panel.
    saveAs_ = target_;
  }

  ~EditorSystem() override {
    // The listener holds `this`, so it has to go before the object does. An index of -1 means
    // Start never ran.
    if (listener_ >= 0) EventLog::RemoveListener(listener_);
  }

  // Must run after the other systems are created, because it looks up the interface and render
  // systems here. It ends in EnterEdit, which marks the level as not loaded, so the first
  // LateFrame writes and loads it.
  void Start(Engine& engine) {
    engine_ = &engine;
    ui_ = engine.GetSystem<UiSystem>();
    render_ = engine.GetSystem<RenderSystem>();
    SDL_Renderer* r = render_ ? render_->device().sdl() : nullptr;
    // Without an SDL renderer `imgui_` stays false: LateFrame then stops before the panels and
    // DrawOverlay draws the game's interface alone.
    if (r) {
      IMGUI_CHECKVERSION();
      ImGui::CreateContext();
      ImGui::GetIO().IniFilename = nullptr;  // the layout is ours, not a file beside the level
      ImGui::StyleColorsDark();
      ImGui_ImplSDL2_InitForSDLRenderer(SDL_RenderGetWindow(r));
      draw_ = std::make_unique<ImGuiDraw>(r);
      imgui_ = true;
      // The hook holds `this` and feeds ImGui, so Shutdown clears it before the ImGui context is
      // destroyed.
      InputSystem::SetEventHook([this](const SDL_Event& e) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        // Keys are taken from the events, so a press shorter than a frame still counts.
        // The pointer's own events say where it is (see LateFrame).
        if (e.type == SDL_MOUSEMOTION) {
          mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
          mouseSeen_ = true;
        }
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
          mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
          mouseSeen_ = true;
        }
        if (e.type == SDL_KEYDOWN) {
          // Ctrl and Shift are stored with the press, since they may already be up again when
          // LateFrame handles the key.
          const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0, shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
          pendingKeys_.push_back({e.key.keysym.scancode, ctrl, shift});
        }
      });
      SDL_SetWindowTitle(SDL_RenderGetWindow(r), "Heartstrings level editor");
    }
    // Brings the game's own events to OnEvent, which turns them into the result line of a
    // play-test.
    listener_ = EventLog::AddListener([this](const nlohmann::json& e) { OnEvent(e); });
    if (tool_.empty()) status_ = "the level tool hs-level was not found: no validating or solving";
    EnterEdit();
  }

  /// The level when the window closes with changes that were never saved; nothing otherwise.
  std::optional<std::string> UnsavedText() const {
    if (!doc_.dirty()) return std::nullopt;
    return doc_.Serialize();
  }
  const std::string& target() const { return target_; }

  // Takes things down in the reverse of their need: the child processes first, then the event
  // hook, so that no event reaches a dead context, then the drawing object, the SDL back end and
  // the context. Clearing `imgui_` keeps a later DrawOverlay from touching them.
  void Shutdown(Engine&) override {
    validator_.Stop();
    solver_.Stop();
    if (imgui_) {
      InputSystem::SetEventHook(nullptr);
      draw_.reset();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
      imgui_ = false;
    }
  }

  // --- engine stages ---
  void PollInput(Engine& engine) override {
    if (replay_) replay_->Update(engine);
  }

  // One editor frame. It takes over the keys, collects what the child processes produced, brings
  // the engine's level up to date, and builds the panels last. Edits made by the mouse, keys or
  // panels come after the revision check, so they reach the engine on the next frame.
  void LateFrame(Engine& engine) override {
    keys_ = std::move(pendingKeys_);
    // A vector that was moved from may hold anything, so it is cleared before the hook adds the
    // next frame's keys.
    pendingKeys_.clear();
    validator_.Poll();
    solver_.Poll();
    ReadValidator();
    ReadSolver();
    if (mode_ == Mode::Edit) {
      if (doc_.revision() != loadedRevision_) Reload();
      // Runs after Reload and before the mouse is read, so the conversions between window and
      // world use the editor's view and not the level's own camera position.
      ApplyView();
      MaybeValidate();
    }
    if (!imgui_) return;
    ImGui_ImplSDL2_NewFrame();
    // The pointer as its own events give it: with a button held the back end asks the desktop,
    // and a display without a window manager answers with where the drag began.
    if (mouseSeen_) ImGui::GetIO().MousePos = {mouse_.x, mouse_.y};
    ImGui::NewFrame();
    // The mode is read once here: when F5 starts a play-test inside EditKeys, the editing panels
    // are still drawn to the end of this frame.
    if (mode_ == Mode::Edit) {
      EditMouse();
      EditKeys();
      DrawLevelMarks();
      PalettePanel();
      InspectorPanel();
      FaultsPanel();
    } else {
      PlayKeys();
      PlayBar();
    }
    SolverPanel();
    // Closes the ImGui frame; DrawOverlay later draws the data it leaves.
    ImGui::Render();
    (void)engine;
  }

  // --- drawing: the game's interface first, the panels over everything ---
  void PrepareFrame(int width, int height) override {
    if (ui_) ui_->PrepareFrame(width, height);
  }
  void CollectCameraItems(const Camera& camera, std::vector<DrawItem>& out) override {
    if (ui_) ui_->CollectCameraItems(camera, out);
  }
  void DrawOverlay(RenderDevice& device) override {
    if (ui_) ui_->DrawOverlay(device);
    if (!imgui_ || !device.sdl()) return;
    // The panels use the whole window, bars included.
    draw_->Render(ImGui::GetDrawData());
  }

 private:
  enum class Mode { Edit, Play };
  // The rope end the next click in the level will choose. While it is not None, EditMouse sends
  // clicks to PickRopeEnd and not to selection or placing.
  enum class Pick { None, Hook, Weight };
  // What the held mouse button is doing. Move, Rotate and Scale keep a document gesture open, so
  // the whole drag undoes as one step; Pan changes only the view and opens none.
  enum class Drag { None, Move, Rotate, Scale, Pan };

  // --- the level in the engine ---
  bool WriteWork(const std::string& path) {
    // Writes the document as it stands now, replacing what the file held. It serves the three
    // working copies (the engine's, the validator's and the solver's) and returns false if the
    // stream failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << doc_.Serialize();
    return static_cast<bool>(out);
  }

  // Puts the edited document into the engine by writing the working copy and loading its scene in
  // place of the present one.
  void Reload() {
    if (!WriteWork(workFile_)) {
      // The loaded revision stays as it was, so the next edit frame tries again.
      status_ = "cannot write " + workFile_;
      return;
    }
    loadedRevision_ = doc_.revision();
    // Restarts the short wait before validation, so a run of quick edits leads to one check.
    changedAt_ = Now();
    validateDue_ = true;
    engine_->scenes().LoadScene(scene_, LoadSceneMode::Single);
  }

  // Returns to editing from a play-test, and is also the first state after Start. The document was
  // never changed by the play, so loading it again restores each object to its edited place.
  void EnterEdit() {
    mode_ = Mode::Edit;
    replay_.reset();
    // Nothing moves while the level is edited, and nothing sounds each time it is rebuilt.
    engine_->freeze().Hold(FreezeReason::Editing);
    // Here 1 silences and 0, set in EnterPlay, lets the sound through. The values go to the
    // in-memory store RunEditor installed, not to the player's settings.
    Prefs::SetInt("VolumeMusic", 1);
    Prefs::SetInt("VolumeSFX", 1);
    // The all-ones value stands for "nothing loaded": it differs from the document's revision, so
    // the next LateFrame reloads even when nothing was edited.
    loadedRevision_ = ~0ULL;
  }

  // Starts a play-test from the document's present state, saved or not. A null `solution` lets the
  // author play; otherwise it is the solver's replay, whose input times are shifted in a copy so
  // the original can be played again. If the working copy cannot be written, the mode stays as it
  // was.
  void EnterPlay(const nlohmann::json* solution) {
    if (!WriteWork(workFile_)) {
      status_ = "cannot write " + workFile_;
      return;
    }
    mode_ = Mode::Play;
    outcome_.clear();
    flowers_ = 0;
    Prefs::SetInt("VolumeMusic", 0);
    Prefs::SetInt("VolumeSFX", 0);
    engine_->freeze().Release(FreezeReason::Editing);
    loadedRevision_ = ~0ULL;
    replay_.reset();
    playingSolution_ = solution != nullptr;
    if (solution) {
      // The solver's times count from the engine's first frame, which loads the level; here the
      // level loads now.
      nlohmann::json shifted = *solution;
      // One frame at 60 per second is taken off. With the engine's clock at 10.0 s, t0 is about
      // 9.983, and an input at 0.62 s is played at about 10.603.
      const double t0 = engine_->time().time - 1.0 / 60.0;
      if (shifted.contains("inputs") && shifted["inputs"].is_array()) {
        for (auto& in : shifted["inputs"]) {
          // Entries without a numeric time are left alone here and go to the parser as they are.
          if (in.contains("at") && in["at"].is_number()) in["at"] = in["at"].get<double>() + t0;
        }
      }
      std::string error;
      replay_ = ReplayPlayer::Parse(shifted, &error);
      // The level still loads after a failed parse, but then no swipes are played.
      if (!replay_) status_ = "the solution cannot be played: " + error;
      Input::SetTouchSupported(true);
    } else {
      // Replayed swipes are touches; a player's own play goes back to what the settings say.
      Input::SetTouchSupported(Settings::GetBool("input/touchSupported", false));
    }
    // Zero point for the clock in PlayBar and for the times in the result line.
    playStarted_ = engine_->time().time;
    engine_->scenes().LoadScene(scene_, LoadSceneMode::Single);
  }

  // Follows a play-test through the game's events and builds the result line. The listener hears
  // events while editing too, and those are dropped by the mode test.
  void OnEvent(const nlohmann::json& e) {
    if (mode_ != Mode::Play || !e.contains("kind") || !e["kind"].is_string()) return;
    const std::string kind = e["kind"];
    const double t = engine_->time().time - playStarted_;
    // Events come from every part of the game: read each field only as what it is.
    auto text = [&](const char* key) {
      auto it = e.find(key);
      return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto super = e.find("super");
    const bool superFlower = super != e.end() && super->is_boolean() && super->get<bool>();
    // Own count of ordinary flowers, used when the win event carries no number. The super flower
    // is not one of them.
    if (kind == "collect" && e.contains("flower") && !superFlower) ++flowers_;
    if (kind == "win") {
      const int counted = e.contains("flowers") && e["flowers"].is_number_integer() ? e["flowers"].get<int>() : flowers_;
      outcome_ = "Won at " + Format("%.2f", t) + " s with " + std::to_string(counted) + " flower" + (counted == 1 ? "" : "s");
    } else if (kind == "lose" || kind == "pop") {
      // A win stands: a loss reported after it does not replace it. A loss may be replaced by a
      // later one, so a "pop" that reads "popped" and the blob's name can give way to a "lose"
      // with its reason.
      if (outcome_.empty() || outcome_.rfind("Won", 0) != 0)
        outcome_ = "Lost at " + Format("%.2f", t) + " s (" + (text("reason").empty() ? "popped " + text("blob") : text("reason")) + ")";
    }
  }

  // The main camera, or else the first one found. It is null while the scene has no camera, so
  // callers test it.
  Camera* LevelCamera() const {
    Camera* c = Camera::main();
    if (c) return c;
    auto all = engine_->FindObjectsOfType<Camera>();
    return all.empty() ? nullptr : all.front();
  }

  // Applies the editor's own centre and zoom every edit frame, because each reload builds the
  // level's camera anew. The first camera seen supplies both the starting view and the one the
  // Home key returns to; after that the view survives reloads.
  void ApplyView() {
    Camera* cam = LevelCamera();
    if (!cam) return;
    if (!viewSet_) {
      viewCentre_ = cam->go().position();
      viewSize_ = cam->orthographicSize;
      homeCentre_ = viewCentre_;
      homeSize_ = viewSize_;
      viewSet_ = true;
    }
    cam->go().SetPosition(viewCentre_);
    cam->SetOrthographicSize(viewSize_);
  }

  // --- window and world points ---
  Vec2 WorldToWindow(Vec2 w) const {
    // Goes from world to picture pixel, then scales and shifts by the letterbox. With a picture
    // 1280 wide shown 960 wide after a bar of 40, pixel 640 lands at 40 + 640 * 960 / 1280 = 520.
    Camera* cam = LevelCamera();
    if (!cam || !render_) return {0, 0};
    const CameraView view = cam->View();
    const Vec2 px = view.WorldToPixel(w);
    const Letterbox& lb = render_->letterbox();
    return {lb.x + px.x * lb.width / static_cast<float>(lb.pictureWidth),
            lb.y + px.y * lb.height / static_cast<float>(lb.pictureHeight)};
  }
  Vec2 WindowToWorld(Vec2 p) const {
    // The inverse of WorldToWindow: in the same example, window x 520 gives (520 - 40) * 1280 /
    // 960 = 640, and the camera turns that into a world point. Without a camera both return the
    // origin.
    Camera* cam = LevelCamera();
    if (!cam || !render_) return {0, 0};
    const CameraView view = cam->View();
    const Letterbox& lb = render_->letterbox();
    return view.PixelToWorld({(p.x - lb.x) * lb.pictureWidth / static_cast<float>(lb.width),
                              (p.y - lb.y) * lb.pictureHeight / static_cast<float>(lb.height)});
  }
  float PixelsPerUnit() const {
    const Vec2 a = WorldToWindow({0, 0}), b = WorldToWindow({1, 0});
    // Never below 1, because EditMouse divides by it and without a camera both points are the
    // same.
    return std::max(1.0f, b.x - a.x);
  }
  // Rounds to the nearest grid line: with a grid of 0.1, x 1.26 is 12.6 steps, rounds to 13 and
  // gives 1.3. With snapping off, or a grid that could not be divided by, the point is only passed
  // through Tidy.
  Vec2 Snap(Vec2 w) const {
    if (!snap_ || grid_ <= 0.0f) return {static_cast<float>(LevelDocument::Tidy(w.x)), static_cast<float>(LevelDocument::Tidy(w.y))};
    return {static_cast<float>(LevelDocument::Tidy(std::round(w.x / grid_) * grid_)),
            static_cast<float>(LevelDocument::Tidy(std::round(w.y / grid_) * grid_))};
  }

  // Handles of the selected object, in window points.
  Vec2 RotateHandle() const {
    const Vec2 p = doc_.PositionOf(selected_);
    const Vec2 half = doc_.HalfSizeOf(selected_);
    const float a = doc_.RotationOf(selected_) * kPi / 180.0f;
    // The handle stands 0.35 units beyond the top edge, along the object's own up direction. With
    // a half height of 0.5 and a rotation of 90 degrees it lies 0.85 units to the left of the
    // centre.
    const float r = half.y + 0.35f;
    return WorldToWindow({p.x - std::sin(a) * r, p.y + std::cos(a) * r});
  }
  Vec2 ScaleHandle() const {
    const Vec2 p = doc_.PositionOf(selected_);
    const Vec2 half = doc_.HalfSizeOf(selected_);
    const float a = doc_.RotationOf(selected_) * kPi / 180.0f;
    // The object's upper right corner, turned with it, so the handle stays on the same corner at
    // every rotation.
    return WorldToWindow({p.x + half.x * std::cos(a) - half.y * std::sin(a), p.y + half.x * std::sin(a) + half.y * std::cos(a)});
  }
  // The one list of prefabs that may be resized; the drag handle, the bracket keys and the
  // inspector's scale field all ask it.
  bool Scalable(int i) const {
    static const char* kScalable[] = {"Platform", "Wall", "Block", "Spikes", "MovingPlatform", "SpikeBall"};
    const std::string p = doc_.PrefabOf(i);
    return std::any_of(std::begin(kScalable), std::end(kScalable), [&](const char* s) { return p == s; });
  }
  // Has to be asked before an object index is used, since an undo or a delete can leave
  // `selected_` or `hovered_` past the end of the list.
  bool Selectable(int i) const { return i >= 0 && i < doc_.objectCount(); }
  /// A rope follows its ends; the star door would turn the whole play with it.
  bool Turnable(int i) const { return doc_.PrefabOf(i) != "Rope" && doc_.PrefabOf(i) != "Door"; }

  /// Deletes the selection; the star door goes without the play behind it.
  void DeleteSelected() {
    // A door that itself stands behind the star door is an ordinary object and is deleted like
    // one.
    if (doc_.PrefabOf(selected_) == "Door" && !doc_.BehindDoor(selected_)) {
      doc_.UnwrapDoor();
      status_ = "the star door is gone; the play stands open";
    } else {
      doc_.Delete(selected_);
    }
    // After a removal the old index may belong to another object.
    selected_ = -1;
  }

  // --- edit mode: mouse ---
  void EditMouse() {
    // Handles the mouse in order of priority: a running drag, then the panels, zoom, pan, a
    // pending rope pick, an armed tool, the handles of the selection, and last the choice of an
    // object. Each step that uses the click returns, so one click never does two things.
    ImGuiIO& io = ImGui::GetIO();
    const Vec2 mouse = mouse_;
    const Vec2 world = WindowToWorld(mouse);
    if (!Selectable(selected_)) selected_ = -1;
    // Comes before the test for the panels, so a drag that passes over a panel goes on and still
    // sees the button released.
    if (drag_ != Drag::None) {
      ContinueDrag(world, mouse);
      return;
    }
    if (io.WantCaptureMouse) return;
    // Four window points, turned into world units so thin objects are as easy to hit at every
    // zoom. At 100 points per unit this is 0.04.
    const float slack = 4.0f / PixelsPerUnit();
    hovered_ = doc_.HitTest(world, slack);
    if (io.MouseWheel != 0.0f) {
      // Zoom about the point under the mouse.
      const float k = std::pow(0.88f, io.MouseWheel);
      const float size = std::clamp(viewSize_ * k, 1.0f, 40.0f);
      const float f = size / viewSize_;
      // One notch forward takes the size from 4.8 to 4.224, so f is 0.88; with the mouse at x 2
      // and the centre at 0, the new centre is 2 + (0 - 2) * 0.88 = 0.24. Since f comes from the
      // clamped size, the view does not slide once the zoom has reached its limit.
      viewCentre_ = {world.x + (viewCentre_.x - world.x) * f, world.y + (viewCentre_.y - world.y) * f};
      viewSize_ = size;
    }
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) || ImGui::IsMouseClicked(ImGuiMouseButton_Middle)) {
      drag_ = Drag::Pan;
      dragStartWorld_ = world;
      return;
    }
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return;

    if (pick_ != Pick::None) {
      PickRopeEnd(hovered_);
      return;
    }
    if (!tool_id_.empty()) {
      PlaceTool(world);
      return;
    }
    if (selected_ >= 0) {
      // The handles are tried before the hit test decides, because they lie at or beyond the
      // object's edge, where another object may be. Each answers within 8 window points.
      const Vec2 rh = RotateHandle(), sh = ScaleHandle();
      if (std::hypot(mouse.x - rh.x, mouse.y - rh.y) < 8.0f && Turnable(selected_)) {
        drag_ = Drag::Rotate;
        doc_.BeginGesture();
        return;
      }
      if (Scalable(selected_) && std::hypot(mouse.x - sh.x, mouse.y - sh.y) < 8.0f) {
        drag_ = Drag::Scale;
        // Scale and half size are kept from the start of the drag, so every frame is computed from
        // them and rounding does not build up.
        dragStartScale_ = doc_.ScaleOf(selected_);
        dragStartHalf_ = doc_.HalfSizeOf(selected_);
        doc_.BeginGesture();
        return;
      }
    }
    // A negative index, for a click on empty space, clears the selection. A rope can be selected
    // but not dragged, since it follows its ends.
    selected_ = hovered_;
    if (selected_ >= 0 && doc_.PrefabOf(selected_) != "Rope") {
      drag_ = Drag::Move;
      const Vec2 p = doc_.PositionOf(selected_);
      // Keeps the distance between the grabbed point and the object's centre, so the object does
      // not jump to the mouse.
      dragOffset_ = {p.x - world.x, p.y - world.y};
      doc_.BeginGesture();
    }
  }

  // Carries on the drag that EditMouse started, and ends it when no mouse button is held any more.
  // The gesture opened at the start is closed on each way out, except for Pan, which has none.
  void ContinueDrag(Vec2 world, Vec2 mouse) {
    const bool held = ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsMouseDown(ImGuiMouseButton_Right) ||
                      ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    if (!held) {
      if (drag_ != Drag::Pan) doc_.EndGesture();
      drag_ = Drag::None;
      return;
    }
    (void)mouse;
    // An undo in the middle of a drag can take the object away.
    if (!Selectable(selected_) && drag_ != Drag::Pan) {
      doc_.EndGesture();
      drag_ = Drag::None;
      return;
    }
    switch (drag_) {
      case Drag::Pan:
        // The point grabbed stays under the mouse.
        viewCentre_ = {viewCentre_.x + (dragStartWorld_.x - world.x), viewCentre_.y + (dragStartWorld_.y - world.y)};
        break;
      case Drag::Move: {
        // Snaps the object's centre and not the mouse. The comparison below keeps a mouse that
        // rests in one grid cell from making further edits.
        const Vec2 to = Snap({world.x + dragOffset_.x, world.y + dragOffset_.y});
        const Vec2 at = doc_.PositionOf(selected_);
        if (to.x != at.x || to.y != at.y) doc_.Move(selected_, to);
        break;
      }
      case Drag::Rotate: {
        const Vec2 p = doc_.PositionOf(selected_);
        // The handle is above the centre while atan2 measures from the right, hence the 90 degrees
        // taken off: a mouse straight above gives 0, one to the right gives -90. With snapping,
        // -37 becomes -30.
        float deg = std::atan2(world.y - p.y, world.x - p.x) * 180.0f / kPi - 90.0f;
        if (snap_) deg = std::round(deg / 15.0f) * 15.0f;
        if (std::fabs(deg - doc_.RotationOf(selected_)) > 1e-3f) doc_.SetRotation(selected_, deg);
        break;
      }
      case Drag::Scale: {
        const Vec2 p = doc_.PositionOf(selected_);
        // The mouse offset is turned back by the object's rotation, so width and height are
        // measured along its own sides. The absolute values below make both sides of the centre
        // count alike, and the scale never turns negative.
        const float a = -doc_.RotationOf(selected_) * kPi / 180.0f;
        const float dx = world.x - p.x, dy = world.y - p.y;
        const float lx = std::fabs(dx * std::cos(a) - dy * std::sin(a));
        const float ly = std::fabs(dx * std::sin(a) + dy * std::cos(a));
        // The new scale is the starting one times the ratio of distances: a start of 2 with half
        // width 1 and the mouse 1.5 units out gives 3. The small floor avoids dividing by zero for
        // an object without size.
        Vec2 s{dragStartScale_.x * lx / std::max(1e-3f, dragStartHalf_.x), dragStartScale_.y * ly / std::max(1e-3f, dragStartHalf_.y)};
        // A spike strip keeps a height scale of 1 and a spike ball stays round; other prefabs
        // scale freely on both sides.
        if (doc_.PrefabOf(selected_) == "Spikes" || doc_.PrefabOf(selected_) == "SpikeBall") s.y = doc_.PrefabOf(selected_) == "SpikeBall" ? s.x : 1.0f;
        // With snapping on, scales move in tenths and stop at 0.1.
        if (snap_) s = {std::max(0.1f, std::round(s.x * 10.0f) / 10.0f), std::max(0.1f, std::round(s.y * 10.0f) / 10.0f)};
        const Vec2 now = doc_.ScaleOf(selected_);
        if (std::fabs(s.x - now.x) > 1e-3f || std::fabs(s.y - now.y) > 1e-3f) doc_.SetScale(selected_, s);
        break;
      }
      case Drag::None:
        break;
    }
  }

  // Puts the armed palette entry into the level and selects it. A rope needs two clicks: this one
  // creates it on a hook and arms the pick of its weight, which PickRopeEnd then completes.
  void PlaceTool(Vec2 world) {
    const Vec2 at = Snap(world);
    if (tool_id_ == "Rope") {
      // A rope starts at a hook: the first click picks the hook, the second its weight.
      const int h = hovered_;
      if (h < 0 || doc_.PrefabOf(h) != "Hook") {
        status_ = "click the hook the rope hangs from";
        return;
      }
      // Placing the rope and naming its hook are grouped, so one undo takes back both.
      doc_.BeginGesture();
      const int r = doc_.Place("Rope", doc_.PositionOf(h));
      doc_.SetField(r, "RopeCreator", "hook", doc_.NameOf(h));
      doc_.EndGesture();
      selected_ = r;
      pick_ = Pick::Weight;
      status_ = "now click the rope's weight (the Boy, the Girl or a weight nail)";
    } else {
      selected_ = doc_.Place(tool_id_, at);
      status_ = "placed " + doc_.NameOf(selected_);
    }
    // Holding Shift keeps the tool armed for placing several in a row. The early return above
    // leaves it armed too, so a missed hook can be clicked again.
    if (!ImGui::GetIO().KeyShift) tool_id_.clear();
  }

  // Replaces one end of the selected rope with the clicked object. The other end is read from the
  // document: when both are known the rope is linked, otherwise only the picked field is stored. A
  // click on the wrong kind of object changes nothing and leaves the pick waiting.
  void PickRopeEnd(int clicked) {
    if (!Selectable(selected_) || doc_.PrefabOf(selected_) != "Rope") {
      pick_ = Pick::None;
      return;
    }
    const DocJson* hookField = doc_.Field(selected_, "RopeCreator", "hook");
    // The component's data spells this key "weigth"; reading and writing must both use that
    // spelling.
    const DocJson* weightField = doc_.Field(selected_, "RopeCreator", "weigth");
    std::string hook = hookField && hookField->is_string() ? hookField->get<std::string>() : "";
    std::string weight = weightField && weightField->is_string() ? weightField->get<std::string>() : "";
    const std::string name = clicked >= 0 ? doc_.NameOf(clicked) : "";
    const std::string prefab = clicked >= 0 ? doc_.PrefabOf(clicked) : "";
    if (pick_ == Pick::Hook) {
      if (prefab != "Hook") {
        status_ = "that is not a hook; Esc stops picking";
        return;
      }
      hook = name;
    } else {
      if (prefab != "BlobBoy" && prefab != "BlobGirl" && prefab != "WeightNail") {
        status_ = "a rope's weight is the Boy, the Girl or a weight nail; Esc stops picking";
        return;
      }
      weight = name;
    }
    if (!hook.empty() && !weight.empty()) {
      doc_.LinkRope(selected_, hook, weight);
      status_ = doc_.NameOf(selected_) + " hangs from " + hook + " with " + weight;
    } else if (!hook.empty()) {
      doc_.SetField(selected_, "RopeCreator", "hook", hook);
    } else {
      doc_.SetField(selected_, "RopeCreator", "weigth", weight);
    }
    pick_ = Pick::None;
  }

  // --- edit mode: keys ---
  struct KeyPress {
    // A scancode names the key's place on the keyboard and not its letter, so the shortcuts keep
    // their positions on other layouts.
    SDL_Scancode key;
    bool ctrl, shift;
  };
  /// The key went down this frame (auto-repeat included) without Ctrl.
  bool Pressed(SDL_Scancode key) const {
    // Shift is not looked at, so a press with Shift counts here as well as in PressedWithShift;
    // the arrow keys rely on that.
    return std::any_of(keys_.begin(), keys_.end(), [&](const KeyPress& k) { return k.key == key && !k.ctrl; });
  }
  bool PressedWithShift(SDL_Scancode key) const {
    return std::any_of(keys_.begin(), keys_.end(), [&](const KeyPress& k) { return k.key == key && !k.ctrl && k.shift; });
  }
  bool CtrlPressed(SDL_Scancode key, bool shift = false) const {
    // Shift has to match exactly, which keeps Ctrl+Z (undo) apart from Ctrl+Shift+Z (redo).
    return std::any_of(keys_.begin(), keys_.end(), [&](const KeyPress& k) { return k.key == key && k.ctrl && k.shift == shift; });
  }

  void EditKeys() {
    ImGuiIO& io = ImGui::GetIO();
    if (Pressed(SDL_SCANCODE_F5)) {
      EnterPlay(nullptr);
      return;
    }
    if (Pressed(SDL_SCANCODE_F6)) StartSolve();
    if (CtrlPressed(SDL_SCANCODE_S)) Save();
    // Play, solve and save work while a text field has the keyboard. The keys below would clash
    // with typing, where Backspace must remove a letter and not the object.
    if (io.WantTextInput) return;
    if (CtrlPressed(SDL_SCANCODE_Z)) doc_.Undo();
    if (CtrlPressed(SDL_SCANCODE_Z, true) || CtrlPressed(SDL_SCANCODE_Y)) doc_.Redo();
    // Each press backs out of one thing: first a pending pick, then the armed tool, then the
    // selection.
    if (Pressed(SDL_SCANCODE_ESCAPE)) {
      if (pick_ != Pick::None) pick_ = Pick::None;
      else if (!tool_id_.empty()) tool_id_.clear();
      else selected_ = -1;
    }
    if (Pressed(SDL_SCANCODE_G)) snap_ = !snap_;
    if (Pressed(SDL_SCANCODE_HOME)) {
      viewCentre_ = homeCentre_;
      viewSize_ = homeSize_;
    }
    if (!Selectable(selected_)) return;
    if (Pressed(SDL_SCANCODE_DELETE) || Pressed(SDL_SCANCODE_BACKSPACE)) {
      DeleteSelected();
      return;
    }
    // Arrow keys move by the grid when snapping is on, by 0.05 when it is off, and by 0.01 with
    // Shift. The step is added to the present position without rounding, so with a grid of 0.1 an
    // object at 0.03 goes to 0.13.
    const float fine = 0.01f, coarse = snap_ ? grid_ : 0.05f;
    auto nudge = [&](SDL_Scancode key, float dx, float dy) {
      if (!Pressed(key)) return;
      const float step = PressedWithShift(key) ? fine : coarse;
      const Vec2 p = doc_.PositionOf(selected_);
      doc_.Move(selected_, {p.x + dx * step, p.y + dy * step});
    };
    nudge(SDL_SCANCODE_LEFT, -1, 0);
    nudge(SDL_SCANCODE_RIGHT, 1, 0);
    nudge(SDL_SCANCODE_UP, 0, 1);
    nudge(SDL_SCANCODE_DOWN, 0, -1);
    // Goes through the presses one by one, so several repeats of a key in one frame each turn or
    // resize the object; the arrow keys above move once a frame at most.
    for (const KeyPress& k : keys_) {
      if (k.ctrl) continue;
      const float turn = k.shift ? 1.0f : 15.0f;
      if (!Turnable(selected_)) continue;
      // Positive angles turn counter-clockwise: Q adds 15 degrees and E takes them off, or 1
      // degree with Shift.
      if (k.key == SDL_SCANCODE_Q) doc_.SetRotation(selected_, doc_.RotationOf(selected_) + turn);
      if (k.key == SDL_SCANCODE_E) doc_.SetRotation(selected_, doc_.RotationOf(selected_) - turn);
      if (!Scalable(selected_) || (k.key != SDL_SCANCODE_RIGHTBRACKET && k.key != SDL_SCANCODE_LEFTBRACKET)) continue;
      // [ and ] size the length; with Shift both sides (a spike strip keeps its height).
      const float d = k.key == SDL_SCANCODE_RIGHTBRACKET ? 0.1f : -0.1f;
      const Vec2 sc = doc_.ScaleOf(selected_);
      const bool spikes = doc_.PrefabOf(selected_) == "Spikes";
      doc_.SetScale(selected_, {sc.x + d, spikes || !k.shift ? sc.y : sc.y + d});
    }
  }

  // --- edit mode: what is drawn over the level ---
  void DrawLevelMarks() {
    // The background list lies over the game's picture but under the panels, so the marks never
    // cover a control.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImU32 kSel = IM_COL32(255, 220, 60, 255), kHover = IM_COL32(255, 255, 255, 150), kFault = IM_COL32(255, 70, 70, 255);
    if (snap_) {
      // Grid dots, only while they are far enough apart to read.
      const float ppu = PixelsPerUnit();
      // With a grid of 0.1 the dots appear from 120 window points per unit upward; below that they
      // would blur together and cost many rectangles.
      if (grid_ * ppu >= 12.0f) {
        // Window y grows downward and world y upward, so the lower left corner of the window gives
        // the smallest world point.
        const Vec2 lo = WindowToWorld({0, ImGui::GetIO().DisplaySize.y}), hi = WindowToWorld({ImGui::GetIO().DisplaySize.x, 0});
        for (float x = std::floor(lo.x / grid_) * grid_; x <= hi.x; x += grid_) {
          for (float y = std::floor(lo.y / grid_) * grid_; y <= hi.y; y += grid_) {
            const Vec2 p = WorldToWindow({x, y});
            dl->AddRectFilled({p.x, p.y}, {p.x + 1, p.y + 1}, IM_COL32(255, 255, 255, 40));
          }
        }
      }
    }
    auto outline = [&](int i, ImU32 colour, float thickness) {
      if (doc_.PrefabOf(i) == "Rope") {
        const DocJson* h = doc_.Field(i, "RopeCreator", "hook");
        const DocJson* w = doc_.Field(i, "RopeCreator", "weigth");
        // A rope is drawn as a line between its ends. An end that is missing or names no object
        // falls back to the rope's own position for the hook, and to the hook's point for the
        // weight.
        const int hi = h && h->is_string() ? doc_.Find(*h) : -1, wi = w && w->is_string() ? doc_.Find(*w) : -1;
        const Vec2 a = WorldToWindow(hi >= 0 ? doc_.PositionOf(hi) : doc_.PositionOf(i));
        const Vec2 b = wi >= 0 ? WorldToWindow(doc_.PositionOf(wi)) : a;
        dl->AddLine({a.x, a.y}, {b.x, b.y}, colour, thickness + 2.0f);
        return;
      }
      const Vec2 p = doc_.PositionOf(i), half = doc_.HalfSizeOf(i);
      const float a = doc_.RotationOf(i) * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
      ImVec2 pts[4];
      // Signs of the four corners in order around the box, so the closed polyline does not cross
      // itself.
      const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        const Vec2 w{p.x + sx[k] * half.x * c - sy[k] * half.y * s, p.y + sx[k] * half.x * s + sy[k] * half.y * c};
        const Vec2 q = WorldToWindow(w);
        pts[k] = {q.x, q.y};
      }
      dl->AddPolyline(pts, 4, colour, ImDrawFlags_Closed, thickness);
    };
    // Way points are invisible in play: show where they are, with the route of their platform.
    for (int i = 0; i < doc_.objectCount(); ++i) {
      const DocJson* pts = doc_.Field(i, "MoveObjectByPoints", "points");
      if (!pts || !pts->is_array()) continue;
      Vec2 prev = WorldToWindow(doc_.PositionOf(i));
      const Vec2 first = prev;
      for (const auto& n : *pts) {
        const int w = n.is_string() ? doc_.Find(n) : -1;
        // A name that finds no object is left out, and the route goes on to the next point.
        if (w < 0) continue;
        const Vec2 q = WorldToWindow(doc_.PositionOf(w));
        dl->AddLine({prev.x, prev.y}, {q.x, q.y}, IM_COL32(120, 200, 255, 200), 1.5f);
        dl->AddCircle({q.x, q.y}, 6.0f, IM_COL32(120, 200, 255, 255));
        prev = q;
      }
      // The fainter last line leads back to the platform's own position and closes the route.
      dl->AddLine({prev.x, prev.y}, {first.x, first.y}, IM_COL32(120, 200, 255, 90), 1.0f);
    }
    for (int i = 0; i < doc_.objectCount(); ++i) {
      // An object with neither prefab nor components, such as a way point, has nothing to show in
      // the picture, so it gets a circle and its name.
      if (doc_.PrefabOf(i).empty() && !doc_.object(i).contains("components")) {
        const Vec2 q = WorldToWindow(doc_.PositionOf(i));
        dl->AddCircle({q.x, q.y}, 5.0f, IM_COL32(120, 200, 255, 255));
        dl->AddText({q.x + 7, q.y - 7}, IM_COL32(120, 200, 255, 255), doc_.NameOf(i).c_str());
      }
    }
    if (Selectable(hovered_) && hovered_ != selected_) outline(hovered_, kHover, 1.0f);
    if (Selectable(selected_)) {
      outline(selected_, kSel, 2.0f);
      // Drawn under the same conditions as EditMouse accepts them, so no handle appears that
      // cannot be used.
      if (Turnable(selected_)) {
        const Vec2 rh = RotateHandle();
        dl->AddCircleFilled({rh.x, rh.y}, 6.0f, kSel);
        if (Scalable(selected_)) {
          const Vec2 sh = ScaleHandle();
          dl->AddRectFilled({sh.x - 5, sh.y - 5}, {sh.x + 5, sh.y + 5}, kSel);
        }
      }
      const Vec2 p = WorldToWindow(doc_.PositionOf(selected_));
      dl->AddText({p.x + 10, p.y + 10}, kSel, doc_.NameOf(selected_).c_str());
    }
    // The validator's faults stand beside the objects they name.
    for (const Fault& f : faults_) {
      const int i = doc_.FindPath(f.object);
      // A fault of the whole level, or of an object that cannot be found, is listed in the
      // validator panel alone.
      if (i < 0) continue;
      outline(i, kFault, 2.0f);
      const Vec2 p = WorldToWindow(doc_.PositionOf(i));
      const Vec2 half = doc_.HalfSizeOf(i);
      // The text starts 6 window points to the right of the object's unturned half width.
      const float off = half.x * PixelsPerUnit() + 6.0f;
      constexpr float kWrap = 230.0f;
      const ImVec2 size = ImGui::CalcTextSize(f.what.c_str(), nullptr, false, kWrap);
      dl->AddRectFilled({p.x + off - 3, p.y - 10}, {p.x + off + size.x + 3, p.y - 6 + size.y}, IM_COL32(40, 0, 0, 210));
      dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {p.x + off, p.y - 8}, kFault, f.what.c_str(), nullptr, kWrap);
    }
    if (pick_ != Pick::None || !tool_id_.empty()) {
      const ImVec2 m{mouse_.x, mouse_.y};
      const std::string hint = pick_ == Pick::Hook ? "pick the hook" : pick_ == Pick::Weight ? "pick the weight" : "place " + tool_id_;
      dl->AddText({m.x + 14, m.y + 14}, kSel, hint.c_str());
    }
  }

  // --- panels ---
  void PalettePanel() {
    // The left column's upper part: file, undo, play, solve, grid, door and the placing tools. It
    // takes 62 percent of the height and the validator panel the other 38. Position and size are
    // set every frame, so the panels follow a resized window.
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({kPanelWidth, size.y * 0.62f}, ImGuiCond_Always);
    ImGui::Begin("Level", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
    ImGui::TextWrapped("%s%s", target_.empty() ? "(new level)" : fs::path(target_).filename().c_str(), doc_.dirty() ? " *" : "");
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##saveas", "save as: Level_2_7 or path/Level.json", &saveAs_);
    if (ImGui::Button("Save (Ctrl+S)")) Save();
    ImGui::SameLine();
    // Each button is greyed while there is nothing to undo or redo; every BeginDisabled needs its
    // EndDisabled.
    ImGui::BeginDisabled(!doc_.canUndo());
    if (ImGui::Button("Undo")) doc_.Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!doc_.canRedo());
    if (ImGui::Button("Redo")) doc_.Redo();
    ImGui::EndDisabled();
    if (ImGui::Button("Play (F5)")) EnterPlay(nullptr);
    ImGui::SameLine();
    if (ImGui::Button("Solve (F6)")) StartSolve();
    ImGui::Checkbox("Snap (G)", &snap_);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputFloat("##grid", &grid_, 0.05f, 0.1f, "%.2f");
    // A typed grid of 0 or less would break the divisions by `grid_` in Snap and in the grid dots.
    grid_ = std::clamp(grid_, 0.01f, 2.0f);
    DoorControl();
    ImGui::Separator();
    ImGui::TextUnformatted("Place (click the level):");
    int n = 0;
    for (const PaletteEntry& e : EditorPalette()) {
      // Read before the button can change `tool_id_`, so that the colour pushed for an armed tool
      // is always popped again.
      const bool armed = tool_id_ == e.id;
      if (armed) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(200, 120, 40, 255));
      if (ImGui::Button(e.label.c_str(), {kPanelWidth * 0.5f - 12.0f, 0})) {
        // Clicking the armed tool again disarms it. A pending rope pick is dropped in either case,
        // since only one of the two can own the next click.
        tool_id_ = armed ? "" : e.id;
        pick_ = Pick::None;
        status_ = tool_id_ == "Rope" ? "click the hook the rope hangs from" : "";
      }
      if (armed) ImGui::PopStyleColor();
      // Two buttons to a row: the next one joins the line after the first, third, fifth and so on.
      if (++n % 2 != 0) ImGui::SameLine();
    }
    ImGui::NewLine();
    ImGui::Separator();
    if (!status_.empty()) ImGui::TextWrapped("%s", status_.c_str());
    ImGui::End();
  }

  /// The stars the game manager's door of that index needs, as text ("" when it is unknown).
  std::string DoorNeed(int number) const {
    // With doors needing 0, 5 and 12 stars, index 1 gives "needs 5 stars" and index 7 reports
    // doors 0 to 2. With an empty list the answer is empty.
    if (number >= 0 && number < static_cast<int>(doors_.size()))
      return "needs " + std::to_string(doors_[static_cast<size_t>(number)]) + " stars";
    if (doors_.empty()) return "";
    return "no such door: the game has doors 0 to " + std::to_string(doors_.size() - 1) + ", and this one always stands open";
  }

  // A level stands open or behind a star door; the door's index says how many stars open it.
  void DoorControl() {
    const int door = doc_.DoorObject();
    bool behind = door >= 0;
    if (ImGui::Checkbox("behind a star door", &behind)) {
      if (behind) {
        // The checkbox wraps the play in a door with the index set beside it, or takes the door
        // away again.
        doc_.WrapInDoor(doorIndex_);
        status_ = "the level's play now stands behind star door " + std::to_string(doorIndex_);
      } else {
        doc_.UnwrapDoor();
        status_ = "the level stands open";
      }
      // The objects are arranged anew, so the old index may no longer name the same one.
      selected_ = -1;
    }
    if (door < 0) {
      ImGui::SameLine();
      ImGui::SetNextItemWidth(-1);
      ImGui::InputInt("##doorindex", &doorIndex_);
      doorIndex_ = std::clamp(doorIndex_, 0, 99);
      return;
    }
    DoorIndexField(door);
  }

  void DoorIndexField(int door) {
    int number = doc_.DoorNumber();
    ImGui::SetNextItemWidth(110.0f);
    // A negative number is ignored. An accepted one is also remembered, so taking the door away
    // and putting it back keeps the index.
    if (ImGui::InputInt("door index", &number) && number >= 0) {
      doc_.SetField(door, "Door", "door", number);
      doorIndex_ = number;
    }
    const std::string need = DoorNeed(doc_.DoorNumber());
    if (!need.empty()) ImGui::TextWrapped("%s (play-test and solve play it open)", need.c_str());
  }

  void FaultsPanel() {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({0, size.y * 0.62f}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({kPanelWidth, size.y * 0.38f}, ImGuiCond_Always);
    ImGui::Begin("Validator", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
    // The states are tested in this order so that "valid" appears only when the tool exists, no
    // check is running or due, and the last one gave neither an error nor a fault.
    if (tool_.empty()) {
      ImGui::TextWrapped("hs-level was not found beside the editor.");
    } else if (validator_.running() || validateDue_) {
      ImGui::TextUnformatted("checking...");
    } else if (!validatorError_.empty()) {
      ImGui::TextWrapped("%s", validatorError_.c_str());
    } else if (faults_.empty()) {
      ImGui::TextColored({0.5f, 1.0f, 0.5f, 1.0f}, "valid");
    }
    // The last check's faults stay listed while a new one runs; ReadValidator replaces them when
    // it ends.
    for (size_t k = 0; k < faults_.size(); ++k) {
      const Fault& f = faults_[k];
      // Two faults may read the same, so the index gives each line its own ImGui identity.
      ImGui::PushID(static_cast<int>(k));
      const int i = doc_.FindPath(f.object);
      // Whole lines, wrapped; a click selects the object the fault names.
      ImGui::PushStyleColor(ImGuiCol_Text, i >= 0 && i == selected_ ? IM_COL32(255, 220, 80, 255) : IM_COL32(255, 140, 130, 255));
      ImGui::PushTextWrapPos(0.0f);
      ImGui::TextUnformatted((f.object + ": " + f.what).c_str());
      ImGui::PopTextWrapPos();
      ImGui::PopStyleColor();
      if (ImGui::IsItemClicked() && i >= 0) selected_ = i;
      ImGui::PopID();
    }
    ImGui::End();
  }

  // Edits the selected object: name, position, and rotation and scale where the prefab allows
  // them, then the fields that belong to its prefab. Values are read from the document every
  // frame, so undo and mouse drags show here at once.
  void InspectorPanel() {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({size.x - kPanelWidth - 30.0f, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({kPanelWidth + 30.0f, size.y * 0.55f}, ImGuiCond_Always);
    ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
    if (ImGui::BeginCombo("object", Selectable(selected_) ? doc_.NameOf(selected_).c_str() : "(none)")) {
      for (int i = 0; i < doc_.objectCount(); ++i) {
        // Labels can repeat, so each entry is told apart by its index.
        ImGui::PushID(i);
        // The play behind a door is listed under it.
        const std::string label = (doc_.BehindDoor(i) ? "    " : "") + doc_.NameOf(i);
        if (ImGui::Selectable(label.c_str(), i == selected_)) selected_ = i;
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    if (!Selectable(selected_)) {
      ImGui::TextWrapped("Click an object to select it; drag to move it. Q/E turn it, [ and ] size it.");
      ImGui::End();
      return;
    }
    // A fixed copy for the rest of the panel; the list above may just have changed the selection.
    const int i = selected_;
    const std::string prefab = doc_.PrefabOf(i);
    ImGui::Text("prefab: %s", prefab.empty() ? "(plain object)" : prefab.c_str());
    if (doc_.BehindDoor(i)) ImGui::TextDisabled("behind the star door");
    // Text fields edit a copy and commit on Enter or when they lose focus, so typing a name is one
    // step of undo and never renames half-way.
    nameEdit_ = editingName_ == i ? nameEdit_ : doc_.NameOf(i);
    // `editingName_` says which object the typed copy belongs to. Selecting another one makes the
    // copy start again from that object's name.
    if (ImGui::InputText("name", &nameEdit_)) editingName_ = i;
    if (ImGui::IsItemDeactivatedAfterEdit()) {
      // A refused name leaves the object as it was, and the field shows the stored name again on
      // the next frame.
      if (!UsableObjectName(nameEdit_) || !doc_.Rename(i, nameEdit_)) status_ = "that name is empty, taken or has a /";
      editingName_ = -1;
    }
    float pos[2] = {doc_.PositionOf(i).x, doc_.PositionOf(i).y};
    if (ImGui::DragFloat2("position", pos, 0.01f, -100.0f, 100.0f, "%.2f")) doc_.Move(i, {pos[0], pos[1]});
    GestureAround();
    if (Turnable(i) && prefab != "LevelCamera") {
      float rot = doc_.RotationOf(i);
      if (ImGui::DragFloat("rotation", &rot, 1.0f, -180.0f, 180.0f, "%.1f°")) doc_.SetRotation(i, rot);
      GestureAround();
    }
    if (Scalable(i)) {
      float sc[2] = {doc_.ScaleOf(i).x, doc_.ScaleOf(i).y};
      if (ImGui::DragFloat2("scale", sc, 0.01f, 0.05f, 50.0f, "%.2f")) doc_.SetScale(i, {sc[0], sc[1]});
      GestureAround();
    }
    ImGui::Separator();
    if (prefab == "Rope") {
      RefField("hook", "RopeCreator", "hook", Pick::Hook);
      RefField("weight", "RopeCreator", "weigth", Pick::Weight);
      // After the field name come the value shown when the level stores none, the drag speed and
      // the two limits: here 0.12, 0.01, and 0.02 to 1.
      NumberField("width", "RopeCreator", "rope_width", 0.12f, 0.01f, 0.02f, 1.0f);
    } else if (prefab == "Flower") {
      BoolField("timed", "Flower", "isTimer");
      NumberField("time (s)", "Flower", "time", 3.0f, 0.1f, 0.1f, 60.0f);
    } else if (prefab == "MovingPlatform") {
      NumberField("speed", "MoveObjectByPoints", "speed", 1.5f, 0.05f, 0.05f, 15.0f);
      NumberField("rest at points (s)", "MoveObjectByPoints", "delayInPoint", 0.4f, 0.05f, 0.0f, 30.0f);
      const DocJson* pts = doc_.Field(i, "MoveObjectByPoints", "points");
      ImGui::TextUnformatted("way points:");
      if (pts && pts->is_array()) {
        for (const auto& p : *pts) ImGui::BulletText("%s", p.is_string() ? p.get<std::string>().c_str() : "?");
      }
      if (ImGui::Button("Add a way point")) {
        const Vec2 at = doc_.PositionOf(i);
        // Placing the point and adding its name to the platform's list undo together.
        doc_.BeginGesture();
        const int w = doc_.Place("WayPoint", {at.x, at.y + 1.0f});
        DocJson list = pts && pts->is_array() ? DocJson(*pts) : DocJson::array();
        list.push_back(doc_.NameOf(w));
        doc_.SetField(i, "MoveObjectByPoints", "points", list);
        doc_.EndGesture();
      }
    } else if (prefab == "PortalA" || prefab == "PortalB") {
      const Json& o = doc_.object(i);
      std::string tag = o.contains("tag") && o["tag"].is_string() ? o["tag"].get<std::string>() : "PortalPair1";
      // The tag is stored when Enter is pressed and not at each letter, so a half-typed tag never
      // pairs portals.
      if (ImGui::InputText("pair tag", &tag, ImGuiInputTextFlags_EnterReturnsTrue)) doc_.SetObjectKey(i, "tag", tag);
    } else if (prefab == "WeightNail") {
      BoolField("hidden", "WeightNail", "isHiden");
      // Pick::None leaves out the "pick" button, so this reference is chosen from the list alone.
      RefField("pinned to", "HingeJoint2D", "connectedBody", Pick::None);
    } else if (prefab == "BlobBoy") {
      NumberField("distance from chain end", "Weight", "distanceFromChainEnd", 0.6f, 0.01f, 0.0f, 5.0f);
      BoolField("spring", "Weight", "useSpring");
    } else if (prefab == "Hint") {
      TextField("trace colour", "Hint", "color");
    } else if (prefab == "Door") {
      DoorIndexField(i);
      ImGui::TextWrapped("The level's play stands behind it; the Level panel takes it away.");
    } else if (prefab == "LevelCamera") {
      BoolField("wind", "Universe", "isWind");
      NumberField("power of wind", "Universe", "powerOfWind", 0.0f, 0.05f, -20.0f, 20.0f);
      BoolField("rain", "Universe", "isRain");
    }
    ImGui::Separator();
    if (ImGui::Button(prefab == "Door" ? "Delete the door, keep the play (Del)" : "Delete (Del)")) DeleteSelected();
    ImGui::End();
  }

  /// References are paths ("Canvas/WinMenu"), so a name never holds a slash.
  static bool UsableObjectName(const std::string& s) { return !s.empty() && s.find('/') == std::string::npos; }

  /// A drag of an inspector field is one step of undo.
  void GestureAround() {
    // Must directly follow its widget, because ImGui answers these questions for the last item
    // drawn. The gesture opens when the field becomes active and closes when it is let go.
    if (ImGui::IsItemActivated()) doc_.BeginGesture();
    if (ImGui::IsItemDeactivated()) doc_.EndGesture();
  }

  void NumberField(const char* label, const char* component, const char* field, float fallback, float speed, float lo, float hi) {
    const DocJson* v = doc_.Field(selected_, component, field);
    // A missing or non-numeric field shows the fallback, and nothing is stored until the author
    // changes it.
    float value = v && v->is_number() ? v->get<float>() : fallback;
    // Ctrl+click lets a number be typed past a drag field's limits, so the value is clamped before
    // it is stored.
    if (ImGui::DragFloat(label, &value, speed, lo, hi, "%.2f")) doc_.SetField(selected_, component, field, static_cast<double>(std::clamp(value, lo, hi)));
    GestureAround();
  }
  void BoolField(const char* label, const char* component, const char* field) {
    const DocJson* v = doc_.Field(selected_, component, field);
    // A missing field or one of another type reads as false.
    bool value = v && v->is_boolean() && v->get<bool>();
    if (ImGui::Checkbox(label, &value)) doc_.SetField(selected_, component, field, value);
  }
  void TextField(const char* label, const char* component, const char* field) {
    const DocJson* v = doc_.Field(selected_, component, field);
    std::string value = v && v->is_string() ? v->get<std::string>() : "";
    // Only Enter stores the text; leaving the field without it drops what was typed.
    if (ImGui::InputText(label, &value, ImGuiInputTextFlags_EnterReturnsTrue)) doc_.SetField(selected_, component, field, value);
  }
  // A reference to another object, held by name. It can be chosen from the list of all objects or,
  // when `pick` names a rope end, by clicking in the level, which PickRopeEnd completes.
  void RefField(const char* label, const char* component, const char* field, Pick pick) {
    const DocJson* v = doc_.Field(selected_, component, field);
    const std::string value = v && v->is_string() ? v->get<std::string>() : "";
    ImGui::PushID(label);
    if (ImGui::BeginCombo(label, value.empty() ? "(none)" : value.c_str())) {
      for (int k = 0; k < doc_.objectCount(); ++k) {
        const std::string name = doc_.NameOf(k);
        ImGui::PushID(k);
        if (ImGui::Selectable(name.c_str(), name == value)) doc_.SetField(selected_, component, field, name);
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    if (pick != Pick::None) {
      ImGui::SameLine();
      if (ImGui::SmallButton("pick")) {
        pick_ = pick;
        // Arming a pick drops the armed tool, just as choosing a tool drops the pick.
        tool_id_.clear();
        status_ = pick == Pick::Hook ? "click the hook" : "click the weight";
      }
    }
    ImGui::PopID();
  }

  void PlayBar() {
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({kPanelWidth, 150}, ImGuiCond_Always);
    ImGui::Begin("Play-test", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
    ImGui::TextWrapped("%s", playingSolution_ ? "Playing the solver's solution." : "Swipe across a rope to cut it.");
    ImGui::TextWrapped("R restarts, Esc returns to the editor.");
    ImGui::Text("%.2f s", engine_->time().time - playStarted_);
    if (!outcome_.empty()) ImGui::TextColored({1.0f, 0.85f, 0.3f, 1.0f}, "%s", outcome_.c_str());
    ImGui::End();
  }

  void PlayKeys() {
    if (Pressed(SDL_SCANCODE_ESCAPE)) {
      EnterEdit();
      return;
    }
    // R plays again what was playing: the solution stays the solution.
    if (Pressed(SDL_SCANCODE_R)) {
      // Reads the replay again from the stored result, whose times are unshifted, so EnterPlay can
      // fit them to the new start. If that result is gone by now, R starts a play by hand.
      const nlohmann::json solution = playingSolution_ && solveResult_.is_object() ? solveResult_.value("replay", nlohmann::json()) : nlohmann::json();
      EnterPlay(solution.is_object() ? &solution : nullptr);
    }
    if (Pressed(SDL_SCANCODE_F6)) StartSolve();
  }

  // --- saving ---
  void Save() {
    // Turns the text of the "save as" field into a path and writes the document there. On any
    // failure the target stays as it was and the status line says why.
    std::string error;
    const std::string path = LevelFileFor(saveAs_, (GameDataPaths().data / "scenes").string(), &error);
    if (path.empty()) {
      status_ = "not saved: " + error;
      return;
    }
    if (!doc_.Save(path, &error)) {
      status_ = "not saved: " + error;
      return;
    }
    // From now on this is the level's file: the panel shows its name and the next save goes there.
    target_ = path;
    saveAs_ = path;
    status_ = "saved " + path;
  }

  // --- the level tool ---
  static double Now() {
    // A steady clock, so neither the frozen game time nor a change of the system's time disturbs
    // the waits measured with it.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  void MaybeValidate() {
    // Waits until 0.4 s have passed since the last reload and no check is running. Edits at 0, 0.2
    // and 0.5 s therefore lead to a single check at about 0.9 s.
    if (tool_.empty() || !validateDue_ || validator_.running() || Now() - changedAt_ < 0.4) return;
    validateDue_ = false;
    // The validator reads its own copy, so later edits never change the file under it.
    const std::string file = workDir_ + "/validate/" + scene_ + ".json";
    std::error_code ec;
    fs::create_directories(workDir_ + "/validate", ec);
    if (!WriteWork(file)) return;
    validateFile_ = file;
    std::string error;
    // The first argument is the program's own name, as ChildProcess expects.
    if (!validator_.Start(tool_, {"hs-level", "validate", file}, &error)) validatorError_ = error;
    validating_ = true;
  }

  void ReadValidator() {
    // A finished child stays finished, so `validating_` makes sure each result is read once.
    if (!validating_ || !validator_.finished()) return;
    validating_ = false;
    faults_.clear();
    validatorError_.clear();
    // Faults may come on either stream, so both are searched.
    std::istringstream lines(validator_.output() + validator_.errors());
    std::string line;
    const std::string prefix = validateFile_ + ": ";
    while (std::getline(lines, line)) {
      // Only lines that begin with the checked file's path are faults. After the path, "RopeL: no
      // hook" splits at the first colon into the object and its fault; a line without a second
      // part is put down to the whole level.
      if (line.rfind(prefix, 0) != 0) continue;
      const std::string rest = line.substr(prefix.size());
      const size_t colon = rest.find(": ");
      if (colon == std::string::npos) {
        faults_.push_back({"level", rest});
      } else {
        faults_.push_back({rest.substr(0, colon), rest.substr(colon + 2)});
      }
    }
    // A failing exit without one readable fault means the tool itself went wrong, so its own words
    // are shown instead of "valid".
    if (validator_.exitCode() != 0 && faults_.empty()) {
      const std::string err = validator_.errors().empty() ? validator_.output() : validator_.errors();
      validatorError_ = err.empty() ? "the validator failed" : err;
    }
  }

  // Starts the first of two runs of the level tool on a copy of the present level. ReadSolver
  // starts the second when this one ends. Asking again while one is running stops it, because
  // ChildProcess::Start does so first.
  void StartSolve() {
    if (tool_.empty()) {
      solveError_ = "hs-level was not found beside the editor";
      return;
    }
    const std::string dir = workDir_ + "/solve";
    std::error_code ec;
    fs::create_directories(dir, ec);
    solveFile_ = dir + "/" + scene_ + ".json";
    if (!WriteWork(solveFile_)) {
      solveError_ = "cannot write " + solveFile_;
      return;
    }
    solveResult_ = nlohmann::json();
    sweepResult_ = nlohmann::json();
    solveError_.clear();
    // Lets the panel say when the shown solution belongs to an older state of the level.
    solvedRevision_ = doc_.revision();
    solvePhase_ = 1;
    solveStarted_ = Now();
    std::string error;
    if (!solver_.Start(tool_, {"hs-level", "solve", solveFile_, "--json", "--jobs", "2"}, &error)) {
      // Phase 0 keeps ReadSolver from waiting for a child that never started.
      solveError_ = error;
      solvePhase_ = 0;
    }
  }

  // Moves the solver on when its child has ended: phase 1 stores the solution and starts the
  // sweep, phase 2 stores the sweep and stops. The finished child is reused for the second run.
  void ReadSolver() {
    if (solvePhase_ == 0 || !solver_.finished()) return;
    nlohmann::json out;
    try {
      out = nlohmann::json::parse(solver_.output());
    } catch (const nlohmann::json::exception&) {
      // Output that is not JSON is taken as a message: standard error if there is any, else the
      // output, cut to 400 characters.
      const std::string err = solver_.errors().empty() ? solver_.output() : solver_.errors();
      solveError_ = "the level tool said: " + (err.empty() ? std::string("nothing") : err.substr(0, 400));
      solvePhase_ = 0;
      return;
    }
    if (solvePhase_ == 1) {
      solveResult_ = out;
      // The three-flower windows come from a sweep of every plan; it runs after the solve so the
      // two never share the cores.
      solvePhase_ = 2;
      std::string error;
      // Reads the same file as the solve did, so both results describe one state of the level even
      // if it was edited meanwhile.
      if (!solver_.Start(tool_, {"hs-level", "sweep", solveFile_, "--json", "--jobs", "2"}, &error)) {
        solveError_ = error;
        solvePhase_ = 0;
      }
    } else {
      sweepResult_ = out;
      solvePhase_ = 0;
      // Counted from StartSolve, so the time shown covers both runs.
      solveSeconds_ = Now() - solveStarted_;
    }
  }

  void SolverPanel() {
    // Hidden until there is progress, a result or an error to show.
    if (solvePhase_ == 0 && solveResult_.is_null() && solveError_.empty()) return;
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({size.x - kPanelWidth - 30.0f, size.y * 0.55f}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({kPanelWidth + 30.0f, size.y * 0.45f}, ImGuiCond_Always);
    ImGui::Begin("Solver", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
    if (!solveError_.empty()) ImGui::TextWrapped("%s", solveError_.c_str());
    if (solvePhase_ == 1) ImGui::Text("solving... %.0f s", Now() - solveStarted_);
    if (solveResult_.is_object()) {
      const auto& s = solveResult_;
      // Fields are read with fallbacks, so a result that lacks some of them still gives a readable
      // panel.
      if (s.value("win", false)) {
        ImGui::TextColored({0.5f, 1.0f, 0.5f, 1.0f}, "Win at %.2f s, %d flower%s%s", s.value("winAt", 0.0), s.value("flowers", 0),
                           s.value("flowers", 0) == 1 ? "" : "s", s.value("super", false) ? " and the super flower" : "");
        ImGui::TextUnformatted("Cut plan:");
        if (s.contains("cuts") && s["cuts"].is_array()) {
          for (const auto& c : s["cuts"]) ImGui::BulletText("%s at %.2f s", c.value("rope", "?").c_str(), c.value("at", 0.0));
          if (s["cuts"].empty()) ImGui::BulletText("no cut needed");
        }
        ImGui::TextWrapped("window: %s", WindowText(s.value("window", nlohmann::json())).c_str());
        ImGui::Text("replay %s", s.value("verified", false) ? "verified" : "NOT verified");
        if (solvedRevision_ != doc_.revision()) ImGui::TextColored({1, 0.6f, 0.3f, 1}, "the level changed since");
        if (s.contains("replay") && ImGui::Button("Play this solution")) {
          const nlohmann::json replay = s["replay"];
          EnterPlay(&replay);
        }
      } else {
        ImGui::TextColored({1.0f, 0.5f, 0.4f, 1.0f}, "No solution with cuts up to %.1f s", s.value("horizon", 0.0));
      }
    }
    if (solvePhase_ == 2) ImGui::Text("sweeping every plan... %.0f s", Now() - solveStarted_);
    if (sweepResult_.is_object()) {
      const auto& w = sweepResult_;
      ImGui::Separator();
      // Shares arrive as fractions: 0.125 is shown as 12.5%.
      ImGui::TextWrapped("%d plans: %.1f%% win, %.1f%% with 3 flowers", w.value("plans", 0), 100.0 * w.value("winShare", 0.0),
                         100.0 * w.value("threeFlowerShare", 0.0));
      ImGui::TextWrapped("narrowest 3-flower window: %s", WindowText(w.value("narrowestThreeFlower", nlohmann::json())).c_str());
      ImGui::TextWrapped("widest 3-flower window: %s", WindowText(w.value("widestThreeFlower", nlohmann::json())).c_str());
      if (w.value("truncated", false)) ImGui::TextUnformatted("(the search budget ran out)");
      ImGui::Text("took %.1f s", solveSeconds_);
    }
    // Offered only when no run is going on. Emptying the result and the error makes the test at
    // the top hide the panel from the next frame.
    if (solvePhase_ == 0 && ImGui::SmallButton("close")) {
      solveResult_ = nlohmann::json();
      sweepResult_ = nlohmann::json();
      solveError_.clear();
    }
    ImGui::End();
  }

  std::vector<int> doors_;  ///< stars each of the game's doors needs, from the main scene
  int doorIndex_ = 1;       ///< the index a new star door gets
  // The level's own file, used by Save and shown in the panel; empty for a new level without a
  // name.
  std::string target_;
  LevelDocument doc_;
  // In order: the copy the engine loads, its scene name, the folder of all working copies, and the
  // path of the level tool, empty when none was found.
  std::string workFile_, scene_, workDir_, tool_;
  Engine* engine_ = nullptr;
  UiSystem* ui_ = nullptr;
  RenderSystem* render_ = nullptr;
  bool imgui_ = false;
  std::unique_ptr<ImGuiDraw> draw_;
  int listener_ = -1;

  Mode mode_ = Mode::Edit;
  unsigned long long loadedRevision_ = ~0ULL;
  bool viewSet_ = false;
  Vec2 viewCentre_, homeCentre_;
  // Placeholders until ApplyView has seen the level's camera.
  float viewSize_ = 4.8f, homeSize_ = 4.8f;

  // Indices into the document's objects, -1 for none.
  int selected_ = -1, hovered_ = -1;
  // The palette entry waiting to be placed, empty for none. It has nothing to do with `tool_`, the
  // path of the level tool.
  std::string tool_id_;
  Pick pick_ = Pick::None;
  Drag drag_ = Drag::None;
  Vec2 dragOffset_, dragStartWorld_, dragStartScale_, dragStartHalf_;
  bool snap_ = true;
  float grid_ = 0.1f;
  std::string saveAs_, status_, nameEdit_;
  // The event hook fills the first list between frames; the second is what the present frame acts
  // on.
  std::vector<KeyPress> pendingKeys_, keys_;
  Vec2 mouse_;  ///< window points
  bool mouseSeen_ = false;
  int editingName_ = -1;

  // Play-test.
  std::optional<ReplayPlayer> replay_;
  bool playingSolution_ = false;
  double playStarted_ = 0.0;
  std::string outcome_;
  int flowers_ = 0;

  // The level tool.
  ChildProcess validator_, solver_;
  // `validateDue_` means an edit still waits for its check; `validating_` means a check was begun
  // and its result not yet read.
  bool validateDue_ = false, validating_ = false;
  double changedAt_ = 0.0;
  std::string validateFile_, validatorError_;
  std::vector<Fault> faults_;
  int solvePhase_ = 0;  // 1 solving, 2 sweeping
  double solveStarted_ = 0.0, solveSeconds_ = 0.0;
  unsigned long long solvedRevision_ = 0;
  std::string solveFile_, solveError_;
  nlohmann::json solveResult_, sweepResult_;
};

}  // namespace

namespace {

/// The stars each star door needs, from the game manager of the main scene; empty when it cannot
/// be read (the editor then shows no numbers).
std::vector<int> GameDoors(const std::string& gameData) {
  std::ifstream in(fs::path(gameData) / "scenes" / "Main.json", std::ios::binary);
  // Parsing without exceptions turns a missing or broken file into a value that is not an object,
  // and so into an empty list below.
  const nlohmann::json main = nlohmann::json::parse(in, nullptr, false);
  std::vector<int> doors;
  if (!main.is_object() || !main.contains("objects") || !main["objects"].is_array()) return doors;
  for (const auto& o : main["objects"]) {
    if (!o.is_object() || !o.contains("components") || !o["components"].is_array()) continue;
    for (const auto& c : o["components"]) {
      // The first GameManager that has a list of doors decides; later ones are not looked at.
      if (!c.is_object() || c.value("type", "") != "GameManager" || !c.contains("doors") || !c["doors"].is_array()) continue;
      for (const auto& n : c["doors"]) {
        // One bad entry drops the whole list, because leaving it out would shift the index of
        // every door after it.
        if (!n.is_number_integer()) return {};
        doors.push_back(n.get<int>());
      }
      return doors;
    }
  }
  return doors;
}

}  // namespace

std::string EditorUsage() {
  return "usage: hs-edit [LEVEL | FILE.json] [--assets DIR] [--size WxH] [--seconds S]\n"
         "       (also: heartstrings --edit [LEVEL | FILE.json])\n"
         "LEVEL is a scene of the game's data (Level_2_7); a FILE.json anywhere else is a level of\n"
         "its own. Without either, a new level; name it in the editor before saving.\n";
}

// Fills `out` only when every argument was understood; on a mistake it returns false with the
// reason in `error`. Asking for help sets its flag but does not end the parsing, so a later
// mistake still counts.
bool ParseEditorOptions(int argc, char** argv, EditorOptions* out, std::string* error, bool* help) {
  EditorOptions o;
  *help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* v) {
      // Takes the next argument as the option's value and steps past it; false when the option
      // came last.
      if (i + 1 >= argc) return false;
      *v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      *help = true;
    } else if (a == "--assets") {
      // The comma sets the message and then returns false, a form used for each error here.
      if (!value(&o.assets) || o.assets.empty()) return *error = "--assets takes the game's data folder", false;
    } else if (a == "--size") {
      int w = 0, h = 0;
      // Both numbers must be read and lie within the limits: 1280x720 passes, 640x400 does not.
      if (!value(&v) || std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 640 || h < 480 || w > 8192 || h > 8192)
        return *error = "--size takes WIDTHxHEIGHT from 640x480 to 8192x8192", false;
      o.width = w;
      o.height = h;
    } else if (a == "--seconds") {
      char* end = nullptr;
      if (!value(&v)) return *error = "--seconds takes a number of seconds", false;
      o.seconds = std::strtod(v.c_str(), &end);
      // Text after the number, as in "10s", is refused. Written as a negated comparison, the test
      // refuses not-a-number along with negative values.
      if (*end != '\0' || !(o.seconds >= 0)) return *error = "--seconds takes a number of seconds", false;
    } else if (!a.empty() && a[0] == '-') {
      return *error = "unknown option " + a, false;
    } else if (o.level.empty()) {
      o.level = a;
    } else {
      return *error = "one level at a time", false;
    }
  }
  *out = o;
  return true;
}

// Sets up, runs and clears away one editing session. The result is 3 when the game's data is not
// found, 2 for an unusable level name, 1 when the level cannot be loaded or staged, the working
// folder cannot be made or unsaved work cannot be kept, and 0 otherwise.
int RunEditor(const EditorOptions& options) {
  const DataResolution data = ResolveDataPaths(DataSearch::FromProcess(options.assets));
  if (!data.paths) {
    std::fprintf(stderr, "hs-edit: %s\n", data.error.c_str());
    return 3;
  }
  SetGameDataPaths(*data.paths);
  const std::string gameData = data.paths->data.string();

  // The level and where it saves.
  std::string target;
  LevelDocument doc = LevelDocument::NewLevel();
  if (!options.level.empty()) {
    std::string error;
    target = LevelFileFor(options.level, (data.paths->data / "scenes").string(), &error);
    if (target.empty()) {
      std::fprintf(stderr, "hs-edit: %s\n", error.c_str());
      return 2;
    }
    std::error_code ec;
    // A usable name whose file does not exist yet is no error: the editor opens a new level that
    // will be saved there.
    if (fs::exists(target, ec)) {
      auto loaded = LevelDocument::Load(target, &error);
      if (!loaded) {
        std::fprintf(stderr, "hs-edit: %s\n", error.c_str());
        return 1;
      }
      doc = std::move(*loaded);
    }
  }
  // The name of the working copy's file: Level_2_7 for Level_2_7.json, EditorLevel for a level
  // without a name.
  const std::string stem = target.empty() ? "EditorLevel" : fs::path(target).stem().string();

  // The engine plays a copy in a folder of our own, so the level on disk changes only on Save.
  char dirTemplate[] = "/tmp/hs-edit-XXXXXX";
  // Creates the folder and writes its real name over the X's, so two editors never share one.
  if (!mkdtemp(dirTemplate)) {
    std::fprintf(stderr, "hs-edit: cannot make a working folder in /tmp\n");
    return 1;
  }
  const std::string workDir = dirTemplate;
  const std::string workFile = workDir + "/" + stem + ".json";
  {
    // The inner block closes the file before StagedLevel is given its path.
    std::ofstream out(workFile, std::ios::binary);
    out << doc.Serialize();
  }
  int status = 0;
  {
    StagedLevel staged(gameData, workFile);
    if (!staged.error().empty()) {
      std::fprintf(stderr, "hs-edit: %s\n", staged.error().c_str());
      std::error_code ec;
      fs::remove_all(workDir, ec);
      return 1;
    }
    // The editor never touches the player's saves.
    MemoryPrefStore store;
    // The store must outlast the engine, which may use it until its end. That is why the engine
    // lives in an inner block and the store is taken out only after that block.
    Prefs::Install(&store);
    RegisterGameComponents();
    EngineConfig config;
    config.dataDir = staged.dataDir();
    config.generatedDataDir = data.paths->generated.string();
    config.headless = false;
    config.virtualFrameSeconds = 0.0;
    config.windowWidth = options.width;
    config.windowHeight = options.height;
    {
      Engine engine(config);
      // The document moves into the system here; from now on it is reached through `system` only.
      auto editor = std::make_unique<EditorSystem>(target, std::move(doc), workFile, staged.level(), workDir,
                                                   GameDoors(gameData));
      EditorSystem& system = engine.AddSystem(std::move(editor));
      // No outside service is reached from the editor.
      {
        const ScopedSystemFactory services("services", 50, [](Engine&) -> std::unique_ptr<EngineSystem> {
          return std::make_unique<PlatformServices>();
        });
        // Has to run inside this block, while the replacement factory for the services is still in
        // force.
        SystemFactories::CreateAll(engine);
      }
      // Comes after CreateAll, because Start looks up systems that are made there.
      system.Start(engine);
      const auto started = std::chrono::steady_clock::now();
      while (!engine.quitRequested()) {
        // A negative value sets no limit; 0 ends the run before the first frame.
        if (options.seconds >= 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= options.seconds)
          break;
        engine.Tick();
        // A paused engine would otherwise spin, so the loop slows to about 20 rounds a second.
        if (engine.applicationPaused()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      // Closing the window never loses work: unsaved changes go to the cache folder.
      if (auto text = system.UnsavedText()) {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        // Takes the user's cache folder, else the one under HOME, else a folder beside the working
        // one. It must not be inside the working folder, which is deleted below.
        const fs::path dir = (cache && *cache) ? fs::path(cache) / "heartstrings/editor"
                             : (home && *home) ? fs::path(home) / ".cache/heartstrings/editor"
                                               : fs::path(workDir).parent_path() / "heartstrings-editor";
        std::error_code ec;
        fs::create_directories(dir, ec);
        // Named after the level, such as Level_2_7.unsaved.json, so a later session on the same
        // level replaces it.
        const fs::path keep = dir / (stem + ".unsaved.json");
        std::ofstream out(keep, std::ios::binary | std::ios::trunc);
        out << *text;
        if (out) {
          std::fprintf(stderr, "hs-edit: the level had unsaved changes; they are kept in %s\n", keep.c_str());
        } else {
          std::fprintf(stderr, "hs-edit: the level had unsaved changes, and %s cannot be written\n", keep.c_str());
          status = 1;
        }
      }
    }
    // The engine is gone by now and the store is about to go, so the global pointer to it is
    // cleared first.
    Prefs::Install(nullptr);
  }
  std::error_code ec;
  // Removes every working copy, the validator's and the solver's included; the child processes
  // belonged to the editor system, which went with the engine.
  fs::remove_all(workDir, ec);
  return status;
}

}  // namespace hs
