#include "tools/hs-level/LevelSim.h"

#include "app/GameRegistry.h"
#include "level/Chain.h"
#include "level/Flower.h"
#include "level/MoveObjectByPoints.h"
#include "level/RopeCreator.h"
#include "level/Universe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Systems.h"
#include "platform/input/Input.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/services/PlatformServices.h"
#include "platform/storage/PrefStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <unistd.h>

namespace hs {

namespace {

constexpr double kEpsilon = 1e-9;
/// How long the level must stay at rest before a run ends on it.
constexpr double kRestConfirm = 0.25;

EngineConfig SimConfig(const std::string& dataDir, int fps, const std::string& replayFile = {}) {
  EngineConfig c;
  c.replayFile = replayFile;
  c.dataDir = dataDir;
  c.virtualFrameSeconds = 1.0 / fps;
  c.headless = true;
  c.drawNothing = true;
  return c;
}

/// One engine with its systems, over a throwaway save store, for one run. `first` is an engine
/// system that runs its frame stages ahead of every other (the plan's swipes, which must reach
/// the input layer before the input system takes the frame's snapshot, as a replay's do).
struct Session {
  MemoryPrefStore store;
  Engine engine;

  Session(const std::string& dataDir, int fps, const std::string& replayFile = {},
          std::unique_ptr<EngineSystem> first = nullptr)
      : engine((RegisterGameComponents(), SimConfig(dataDir, fps, replayFile))) {
    Prefs::Install(&store);
    const bool touches = first != nullptr;
    if (first) engine.AddSystem(std::move(first));
    // A level run reaches no outside service: null back ends, and no worker thread (the search
    // forks runs, and a fork copies only the thread that made it).
    const ScopedSystemFactory services("services", 50, [](Engine&) -> std::unique_ptr<EngineSystem> {
      return std::make_unique<PlatformServices>();
    });
    SystemFactories::CreateAll(engine);
    // Planned swipes are touches, as replayed ones are.
    if (touches) Input::SetTouchSupported(true);
  }
  ~Session() { Prefs::Install(nullptr); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Loads the level as the program does with --scene: the load completes at the end of frame 1.
  bool Load(const std::string& level) {
    auto op = engine.scenes().LoadScene(level, LoadSceneMode::Single);
    engine.Tick();
    return op->isDone() && op->succeeded();
  }
};

RopeCreator* FindRope(Engine& engine, const std::string& name) {
  for (RopeCreator* r : engine.FindObjectsOfType<RopeCreator>()) {
    if (r->go().name() == name) return r;
  }
  return nullptr;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len = ab.SqrLength();
  const float t = len > 0.0f ? std::clamp(Vec2::Dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).Length();
}

/// Feeds the plan's swipes. Each comes due half its length before its planned time; then the
/// rope's link farthest from every other rope (among the middle half of the rope) is picked, its
/// position at the planned time is foreseen from its velocity, and a swipe straight across the
/// rope there becomes a replay entry. Entry k plays through a replay player of its own whose
/// first k entries never come due, so its finger is the one entry k gets in the whole document.
class PlanDriver final : public EngineSystem {
 public:
  explicit PlanDriver(std::vector<PlannedCut> plan) : plan_(std::move(plan)) {
    std::stable_sort(plan_.begin(), plan_.end(), [](const PlannedCut& a, const PlannedCut& b) { return a.at < b.at; });
  }

  /// A cut planned later than every other (a run that branches off another).
  void Append(const PlannedCut& c) { plan_.push_back(c); }

  static double Start(const PlannedCut& c) { return std::max(0.0, c.at - LevelSim::kSwipeSeconds / 2.0); }

  void PollInput(Engine& engine) override {
    const double now = engine.time().time;
    while (next_ < plan_.size() && now + kEpsilon >= Start(plan_[next_])) Issue(engine, plan_[next_++]);
    for (auto& p : players_) p.Update(engine);
  }

  bool pending() const {
    if (next_ < plan_.size()) return true;
    // Each player's swipe is its last entry; the ones before it never come due.
    return std::any_of(players_.begin(), players_.end(),
                       [](const ReplayPlayer& p) { return !p.entries().empty() && !p.entries().back().done; });
  }

  nlohmann::json replay() const { return {{"inputs", entries_}}; }
  const std::vector<PlannedCut>& plan() const { return plan_; }
  /// For each planned cut, the index of its replay entry, or -1 when no swipe was made.
  const std::vector<int>& entryOf() const { return entryOf_; }
  std::vector<PlanFault> faults;

 private:
  void Issue(Engine& engine, const PlannedCut& cut) {
    RopeCreator* rope = FindRope(engine, cut.rope);
    if (!rope) {
      faults.push_back({cut.rope, cut.at, "there is no rope of that name"});
      entryOf_.push_back(-1);
      return;
    }
    if (rope->cutted || rope->chain.size() < 3) {
      faults.push_back({cut.rope, cut.at, "the rope was already cut"});
      entryOf_.push_back(-1);
      return;
    }
    const double start = Start(cut);
    const float lead = static_cast<float>(std::max(0.0, cut.at - engine.time().time));
    auto foreseen = [&](GameObject* o) {
      Vec2 p = o->position();
      if (auto* rb = o->GetComponent<Rigidbody2D>()) p = p + rb->velocity() * lead;
      return p;
    };
    std::vector<Vec2> others;
    for (RopeCreator* r : engine.FindObjectsOfType<RopeCreator>()) {
      if (r == rope || r->cutted) continue;
      for (size_t i = 1; i < r->chain.size(); ++i) {
        if (r->chain[i]) others.push_back(foreseen(r->chain[i].get()));
      }
    }
    const size_t n = rope->chain.size();  // the hook's object, then the links
    const size_t lo = std::max<size_t>(1, n / 4);
    const size_t hi = std::max(lo, std::min(n - 2, (3 * n) / 4));
    float bestScore = -std::numeric_limits<float>::infinity();
    Vec2 from, to;
    for (size_t i = lo; i <= hi; ++i) {
      GameObject* link = rope->chain[i].get();
      GameObject* prev = rope->chain[i - 1].get();
      GameObject* next = rope->chain[i + 1].get();
      if (!link || !prev || !next) continue;
      const Vec2 p = foreseen(link);
      Vec2 along = (foreseen(next) - foreseen(prev)).Normalized();
      if (along.SqrLength() < 0.5f) along = {0.0f, 1.0f};
      const Vec2 across{-along.y, along.x};
      const Vec2 a = p - across * LevelSim::kSwipeHalfLength;
      const Vec2 b = p + across * LevelSim::kSwipeHalfLength;
      float clearance = 1.0f;
      for (const Vec2& o : others) clearance = std::min(clearance, SegmentDistance(o, a, b));
      const float middle = std::abs(static_cast<float>(i) - static_cast<float>(n) / 2.0f);
      const float score = clearance - 0.01f * middle;
      if (score > bestScore) {
        bestScore = score;
        from = a;
        to = b;
      }
    }
    if (!std::isfinite(bestScore)) {
      faults.push_back({cut.rope, cut.at, "the rope has no link to swipe across"});
      entryOf_.push_back(-1);
      return;
    }
    const nlohmann::json entry = {
        {"at", start},
        {"swipe",
         {{"from", {from.x, from.y}}, {"to", {to.x, to.y}}, {"seconds", LevelSim::kSwipeSeconds}, {"space", "world"}}}};
    nlohmann::json inputs = nlohmann::json::array();
    // Placeholders that never come due in a run (replays may wait a year at most).
    for (size_t k = 0; k < entries_.size(); ++k) inputs.push_back({{"at", 1e7}, {"key", "F24"}});
    inputs.push_back(entry);
    std::string error;
    auto player = ReplayPlayer::Parse({{"inputs", inputs}}, &error);
    if (!player) {
      faults.push_back({cut.rope, cut.at, "the swipe could not be made: " + error});
      entryOf_.push_back(-1);
      return;
    }
    entryOf_.push_back(static_cast<int>(entries_.size()));
    entries_.push_back(entry);
    players_.push_back(std::move(*player));
  }

  std::vector<PlannedCut> plan_;
  size_t next_ = 0;
  nlohmann::json entries_ = nlohmann::json::array();
  std::vector<ReplayPlayer> players_;
  std::vector<int> entryOf_;
};

/// Nothing moves or counts down: every dynamic body sleeps, no platform is on its way, no timed
/// flower runs and no cut rope is still fading out.
bool AtRest(Engine& engine) {
  if (!engine.FindObjectsOfType<MoveObjectByPoints>().empty()) return false;
  const Universe* u = Universe::instance.get();
  for (Flower* f : engine.FindObjectsOfType<Flower>()) {
    if (f->isTimer && !f->isStarCollected && f->time > 0.0f && u && u->isCutedFirstTime) return false;
  }
  for (RopeCreator* r : engine.FindObjectsOfType<RopeCreator>()) {
    if (r->cutted && r->update) return false;
  }
  for (Rigidbody2D* rb : engine.FindObjectsOfType<Rigidbody2D>()) {
    if (!rb->simulated()) continue;
    if (rb->bodyType() == RigidbodyType2D::Dynamic && rb->IsAwake()) {
      return false;
    }
    if (rb->bodyType() == RigidbodyType2D::Kinematic &&
        (rb->velocity().SqrLength() > 0.0f || rb->angularVelocity() != 0.0f)) {
      return false;
    }
  }
  return true;
}

/// Frames between looks for rest and for blobs gone far.
constexpr long long kLookEvery = 6;

/// How far past the camera's view a blob's centre may go before the run counts it as gone.
constexpr float kGoneMargin = 6.0f;

/// A blob far outside the view never comes back: the run ends as a loss ("left the level") even
/// where the level itself would wait for ever.
bool BlobGone(Engine& engine) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  const Vec2 c = cam->go().position();
  const float h = cam->orthographicSize + kGoneMargin;
  const float w = cam->orthographicSize * cam->aspect() + kGoneMargin;
  for (const char* tag : {"Boy", "Girl"}) {
    for (GameObject* o : engine.FindGameObjectsWithTag(tag)) {
      if (o->parent() && o->parent()->CompareTag(tag)) continue;  // a part of the blob
      const Vec2 p = o->position();
      if (std::abs(p.x - c.x) > w || std::abs(p.y - c.y) > h) return true;
    }
  }
  return false;
}

void MarkGone(SimResult& r, double t) {
  r.lose = true;
  r.decidedAt = t;
  r.loseReason = "left the level";
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%6.2f ", t);
  r.events.push_back(std::string(stamp) + "gone {\"reason\":\"a blob is far outside the view\"}");
}

/// Turns the level's events into the result as they arrive.
struct Observer {
  EventRecorder recorder;
  size_t seen = 0;

  /// `lines`: every event but chatter as "<t> kind {...}"; otherwise the outcome events as
  /// "<t> kind" (the replay tests compare those across frame rates).
  void Drain(SimResult& r, bool lines) {
    const auto& all = recorder.events();
    for (; seen < all.size(); ++seen) {
      const nlohmann::json& e = all[seen];
      const std::string& kind = e["kind"].get_ref<const std::string&>();
      const double t = e.value("t", 0.0);
      char stamp[32];
      if (lines && kind != "log" && kind != "sound" && kind != "haptic" && kind != "input") {
        nlohmann::json rest = e;
        rest.erase("frame");
        rest.erase("kind");
        rest.erase("t");
        std::snprintf(stamp, sizeof stamp, "%6.2f ", t);
        r.events.push_back(stamp + kind + " " + rest.dump());
      } else if (!lines && (kind == "cut" || kind == "collect" || kind == "teleport" || kind == "connect" ||
                            kind == "win" || kind == "pop" || kind == "lose")) {
        std::snprintf(stamp, sizeof stamp, "%.4f ", t);
        r.events.push_back(stamp + kind);
      }
      if (kind == "cut") {
        r.cuts.push_back({e.value("rope", std::string()), t, e.value("link", 0)});
      } else if (kind == "collect") {
        r.collected.push_back(e.value("flower", std::string()));
      } else if (kind == "win" && !r.win && !r.lose) {
        r.win = true;
        r.winAt = t;
        if (r.decidedAt < 0) r.decidedAt = t;
      } else if ((kind == "pop" || kind == "lose") && !r.win) {
        if (!r.lose) {
          r.lose = true;
          r.decidedAt = t;
        }
        if (r.loseReason.empty()) {
          r.loseReason = kind == "pop" ? "pop " + e.value("blob", std::string()) : e.value("reason", std::string());
        }
      }
    }
  }

  /// After the win: the flowers as the win menu counts them, a second after the blobs met.
  static void CountFlowers(SimResult& r) {
    if (Universe* u = Universe::instance.get()) {
      r.flowers = u->countOfStars;
      r.superFlower = u->superStarCollected;
    }
  }
};

/// Which planned swipes did not cut exactly their rope.
void CheckCuts(const PlanDriver& driver, const nlohmann::json& replay, SimResult& r) {
  r.faults.insert(r.faults.end(), driver.faults.begin(), driver.faults.end());
  const auto& plan = driver.plan();
  const auto& entryOf = driver.entryOf();
  const auto& entries = replay["inputs"];
  // The cuts each swipe made: those between its start and a frame after it lifted.
  std::vector<bool> claimed(r.cuts.size(), false);
  const double slack = 3.0 / 60.0 + 0.02;
  for (size_t i = 0; i < plan.size() && i < entryOf.size(); ++i) {
    if (entryOf[i] < 0) continue;
    const double start = entries[entryOf[i]]["at"].get<double>();
    bool hit = false;
    for (size_t k = 0; k < r.cuts.size(); ++k) {
      const CutRecord& c = r.cuts[k];
      if (c.rope == plan[i].rope && !claimed[k] && c.at + kEpsilon >= start &&
          c.at <= start + LevelSim::kSwipeSeconds + slack) {
        claimed[k] = true;
        hit = true;
        break;
      }
    }
    if (!hit) r.faults.push_back({plan[i].rope, plan[i].at, "the swipe missed the rope"});
  }
  for (size_t k = 0; k < r.cuts.size(); ++k) {
    if (claimed[k]) continue;
    // Find the swipe it belongs to, to say which planned cut did it.
    std::string by = "no swipe";
    double at = r.cuts[k].at;
    for (size_t i = 0; i < plan.size() && i < entryOf.size(); ++i) {
      if (entryOf[i] < 0) continue;
      const double start = entries[entryOf[i]]["at"].get<double>();
      if (r.cuts[k].at + kEpsilon >= start && r.cuts[k].at <= start + LevelSim::kSwipeSeconds + slack) {
        by = plan[i].rope;
        at = plan[i].at;
      }
    }
    r.faults.push_back({by, at, "the swipe also cut " + r.cuts[k].rope});
  }
}

}  // namespace

StagedLevel::StagedLevel(const std::string& dataDir, const std::string& nameOrFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(nameOrFile);
  level_ = file.stem().string();
  dataDir_ = dataDir;
  if (!fs::exists(file, ec)) {
    // A bare level name: one of the game's scenes.
    shipped_ = true;
    if (!file.extension().empty() || !file.parent_path().empty()) error_ = "no such file";
    return;
  }
  const fs::path scenes = fs::absolute(fs::path(dataDir) / "scenes", ec);
  if (fs::equivalent(fs::absolute(file, ec).parent_path(), scenes, ec)) {
    shipped_ = true;
    return;
  }
  char pattern[] = "/tmp/hs-level-XXXXXX";
  if (!mkdtemp(pattern)) {
    error_ = "cannot make a folder to play it in";
    return;
  }
  root_ = pattern;
  const fs::path root(root_);
  for (const auto& entry : fs::directory_iterator(fs::absolute(dataDir, ec), ec)) {
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), root / entry.path().filename(), ec);
  }
  fs::create_directory(root / "scenes", ec);
  stagedFile_ = (root / "scenes" / (level_ + ".json")).string();
  fs::create_symlink(fs::absolute(file, ec), stagedFile_, ec);
  if (ec) error_ = "cannot stage it: " + ec.message();
  dataDir_ = root_;
}

StagedLevel::~StagedLevel() {
  std::error_code ec;
  // remove_all does not follow the links: only the folder of links goes.
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

bool SameOutcome(const SimResult& a, const SimResult& b) {
  return a.win == b.win && a.lose == b.lose && a.flowers == b.flowers && a.superFlower == b.superFlower;
}

LevelSim::LevelSim(std::string dataDir, int fps) : dataDir_(std::move(dataDir)), fps_(fps) {}

LevelFacts LevelSim::Inspect(const std::string& level) const {
  LevelFacts facts;
  Session s(dataDir_, fps_);
  if (!s.Load(level)) {
    facts.error = "the level could not be loaded";
    return facts;
  }
  facts.loaded = true;
  for (RopeCreator* r : s.engine.FindObjectsOfType<RopeCreator>()) facts.ropes.push_back(r->go().name());
  std::sort(facts.ropes.begin(), facts.ropes.end());
  for (Flower* f : s.engine.FindObjectsOfType<Flower>()) {
    if (f->super_flower) {
      facts.superFlower = true;
    } else {
      ++facts.flowers;
    }
  }
  return facts;
}

SimResult LevelSim::Run(const std::string& level, const std::vector<PlannedCut>& cuts, const RunOptions& options,
                       const FrameHook& hook) const {
  SimResult result;
  auto ownedDriver = std::make_unique<PlanDriver>(cuts);
  PlanDriver& driver = *ownedDriver;
  Session s(dataDir_, fps_, {}, std::move(ownedDriver));
  Observer observer;
  if (!s.Load(level)) {
    result.error = "the level could not be loaded";
    return result;
  }
  result.loaded = true;
  Engine& e = s.engine;
  double quietSince = -1.0;
  // A run kept going past its own end (for the cuts a hook may still add) reports what it had
  // at its end: the outcome of its plan alone.
  std::optional<SimResult> ended;
  for (;;) {
    if (hook && !result.win && !result.lose) {
      const TimeState& clock = e.time();
      const double upcoming =
          clock.time + std::min<double>(1.0 / fps_, clock.maximumDeltaTime) * static_cast<double>(clock.timeScale);
      std::vector<PlannedCut> more;
      hook(upcoming, &more);
      for (const auto& c : more) driver.Append(c);
      if (!more.empty()) {
        quietSince = -1.0;
        ended.reset();
      }
    }
    const double lastCut = driver.plan().empty() ? 0.0 : driver.plan().back().at;
    e.Tick();
    const double t = e.time().time;
    observer.Drain(result, true);
    // The look-arounds below visit every component: every tenth of a second is often enough.
    const bool look = e.time().frameCount % kLookEvery == 0;
    if (look && !result.win && !result.lose && BlobGone(e)) MarkGone(result, t);
    if (look && options.trace) {
      for (GameObject* o : e.FindGameObjectsWithTag("Boy")) {
        if (o->parent() && o->parent()->CompareTag("Boy")) continue;
        char line[96];
        std::snprintf(line, sizeof line, "%6.2f trace Boy (%.2f, %.2f)", t, o->position().x, o->position().y);
        result.events.push_back(line);
      }
    }
    if (result.lose) break;
    if (result.win) {
      if (t + kEpsilon >= result.winAt + 1.0) {
        Observer::CountFlowers(result);
        break;
      }
      continue;
    }
    if (driver.pending()) continue;
    if (look) {
      if (AtRest(e)) {
        if (quietSince < 0) quietSince = t;
        if (options.stopAtRest && t + kEpsilon >= quietSince + kRestConfirm) break;
      } else {
        quietSince = -1.0;
      }
    }
    if (t > lastCut + options.settle) {
      if (t + kEpsilon >= options.until) break;
      if (!ended) {
        ended = result;
        ended->simulated = t;
      }
    }
  }
  const bool rested = !result.win && !result.lose && quietSince >= 0.0;
  result.restFrom = rested ? quietSince : -1.0;
  result.simulated = e.time().time;
  if (ended) {
    const double restFrom = result.restFrom;
    result = *ended;
    result.restFrom = restFrom;
  }
  result.replay = driver.replay();
  CheckCuts(driver, result.replay, result);
  for (const char* tag : {"Boy", "Girl"}) {
    if (GameObject* o = e.FindWithTag(tag)) {
      char line[96];
      std::snprintf(line, sizeof line, "%6.2f end %s at (%.2f, %.2f)", e.time().time, tag, o->position().x,
                    o->position().y);
      result.events.push_back(line);
    }
  }
  return result;
}

SimResult LevelSim::RunReplay(const std::string& level, const nlohmann::json& replay, double seconds,
                              int fps) const {
  SimResult result;
  char path[] = "/tmp/hs-level-replay-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    result.error = "cannot write a temporary replay";
    return result;
  }
  const std::string text = replay.dump();
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (written) {
    Session s(dataDir_, fps, path);
    Observer observer;
    if (s.Load(level)) {
      result.loaded = true;
      Engine& e = s.engine;
      while (e.time().time < seconds) {
        e.Tick();
        observer.Drain(result, false);
        if (e.time().frameCount % kLookEvery == 0 && !result.win && !result.lose && BlobGone(e)) {
          MarkGone(result, e.time().time);
        }
        if (result.lose) break;
        if (result.win && e.time().time + kEpsilon >= result.winAt + 1.0) {
          Observer::CountFlowers(result);
          break;
        }
      }
      result.simulated = e.time().time;
    } else {
      result.error = "the level could not be loaded";
    }
  } else {
    result.error = "cannot write a temporary replay";
  }
  unlink(path);
  result.replay = replay;
  return result;
}

bool LevelSim::Reproduces(const std::string& level, const SimResult& run, int fps) const {
  const double seconds = std::max(run.simulated, run.win ? run.winAt + 1.0 : 0.0) + 0.5;
  const SimResult again = RunReplay(level, run.replay, seconds, fps);
  if (!again.loaded || !SameOutcome(again, run)) return false;
  // At another frame rate touches are sampled at other moments: the outcome is what must agree.
  if (fps != fps_) return true;
  return !run.win || std::abs(again.winAt - run.winAt) <= 1.0 / fps + kEpsilon;
}

}  // namespace hs
