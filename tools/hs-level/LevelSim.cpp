#include "tools/hs-level/LevelSim.h"

#include "app/GameRegistry.h"
#include "level/Chain.h"
#include "level/Flower.h"
#include "level/RopeCreator.h"
#include "level/Universe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Systems.h"
#include "platform/render/Camera.h"
#include "platform/storage/PrefStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace hs {

namespace {

EngineConfig SimConfig(const std::string& dataDir, int fps, const std::string& replayFile = {}) {
  EngineConfig c;
  c.replayFile = replayFile;
  c.dataDir = dataDir;
  c.virtualFrameSeconds = 1.0 / fps;
  c.headless = true;
  c.drawNothing = true;
  return c;
}

/// One engine with its systems, over a throwaway save store, for one run.
struct Session {
  MemoryPrefStore store;
  Engine engine;

  Session(const std::string& dataDir, int fps, const std::string& replayFile = {})
      : engine((RegisterGameComponents(), SimConfig(dataDir, fps, replayFile))) {
    Prefs::Install(&store);
    SystemFactories::CreateAll(engine);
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

bool CutRope(Engine& engine, const PlannedCut& plan, double now, std::vector<CutRecord>* out) {
  RopeCreator* rope = FindRope(engine, plan.rope);
  if (!rope || rope->cutted || rope->chain.size() < 2) return false;
  const size_t idx = std::max<size_t>(1, rope->chain.size() / 2);
  GameObject* link = rope->chain[idx].get();
  if (!link) return false;
  const Vec2 prev = rope->chain[idx - 1] ? rope->chain[idx - 1]->position() : link->position();
  const Vec2 next = idx + 1 < rope->chain.size() && rope->chain[idx + 1] ? rope->chain[idx + 1]->position()
                                                                        : link->position() + (link->position() - prev);
  Vec2 along = (next - prev).Normalized();
  if (along.SqrLength() < 0.5f) along = {0.0f, 1.0f};
  CutRecord rec;
  rec.rope = plan.rope;
  rec.at = now;
  rec.link = static_cast<int>(idx);
  rec.point = link->position();
  rec.across = {-along.y, along.x};
  if (auto* chain = link->GetComponent<Chain>()) chain->Cut();
  out->push_back(rec);
  return true;
}

}  // namespace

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

SimResult LevelSim::Run(const std::string& level, const std::vector<PlannedCut>& cuts, double horizon) const {
  SimResult result;
  Session s(dataDir_, fps_);
  EventRecorder events;
  if (!s.Load(level)) {
    result.error = "the level could not be loaded";
    return result;
  }
  result.loaded = true;
  std::vector<PlannedCut> plan = cuts;
  std::stable_sort(plan.begin(), plan.end(), [](const PlannedCut& a, const PlannedCut& b) { return a.at < b.at; });
  const double lastCut = plan.empty() ? 0.0 : plan.back().at;
  size_t next = 0;
  size_t seen = 0;
  Engine& e = s.engine;
  for (;;) {
    const double now = e.time().time;
    while (next < plan.size() && now + 1e-9 >= plan[next].at) CutRope(e, plan[next++], now, &result.cuts);
    e.Tick();
    const double t = e.time().time;
    const auto& all = events.events();
    for (; seen < all.size(); ++seen) {
      const std::string& kind = all[seen]["kind"].get_ref<const std::string&>();
      if (kind != "log" && kind != "sound" && kind != "haptic") {
        nlohmann::json rest = all[seen];
        rest.erase("frame");
        rest.erase("kind");
        rest.erase("t");
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%6.2f ", all[seen]["t"].get<double>());
        result.events.push_back(stamp + kind + " " + rest.dump());
      }
      if (kind == "win" && result.winAt < 0) {
        result.win = true;
        result.winAt = t;
      } else if ((kind == "pop" || kind == "lose") && !result.win) {
        result.lose = true;
      }
    }
    if (result.lose) break;
    if (result.win && t >= result.winAt + 1.0) {
      // The win menu counts the flowers a second after the blobs meet.
      if (Universe* u = Universe::instance.get()) {
        result.flowers = u->countOfStars;
        result.superFlower = u->superStarCollected;
      }
      break;
    }
    if (!result.win && t > lastCut + horizon) break;
    // Nothing left to cut and both blobs far below the view: it is over.
    if (!result.win && next >= plan.size()) {
      Camera* cam = Camera::main();
      GameObject* boy = e.FindWithTag("Boy");
      GameObject* girl = e.FindWithTag("Girl");
      if (cam && boy && girl) {
        const float bottom = cam->go().position().y - cam->orthographicSize - 3.0f;
        if (boy->position().y < bottom && girl->position().y < bottom) break;
      }
    }
  }
  result.simulated = e.time().time;
  for (const char* tag : {"Boy", "Girl"}) {
    if (GameObject* o = e.FindWithTag(tag)) {
      char line[96];
      std::snprintf(line, sizeof line, "%6.2f end %s at (%.2f, %.2f)", result.simulated, tag, o->position().x,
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
    EventRecorder events;
    if (s.Load(level)) {
      result.loaded = true;
      Engine& e = s.engine;
      size_t seen = 0;
      while (e.time().time < seconds) {
        e.Tick();
        const auto& all = events.events();
        for (; seen < all.size(); ++seen) {
          const std::string& kind = all[seen]["kind"].get_ref<const std::string&>();
          if (kind == "cut" || kind == "collect" || kind == "teleport" || kind == "connect" || kind == "win" ||
              kind == "pop" || kind == "lose") {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%.4f ", all[seen]["t"].get<double>());
            result.events.push_back(stamp + kind);
          }
          if (kind == "win" && !result.win && !result.lose) {
            result.win = true;
            result.winAt = e.time().time;
          } else if ((kind == "pop" || kind == "lose") && !result.win) {
            result.lose = true;
          }
        }
        if (result.lose) break;
        if (result.win && e.time().time >= result.winAt + 1.0) {
          if (Universe* u = Universe::instance.get()) {
            result.flowers = u->countOfStars;
            result.superFlower = u->superStarCollected;
          }
          break;
        }
      }
      result.simulated = e.time().time;
    } else {
      result.error = "the level could not be loaded";
    }
  }
  unlink(path);
  return result;
}

nlohmann::json LevelSim::ToReplay(const std::vector<CutRecord>& cuts, double shift) {
  nlohmann::json inputs = nlohmann::json::array();
  for (const auto& c : cuts) {
    // A short swipe across the link, centred on the moment of the cut.
    const Vec2 from = c.point - c.across * 0.35f;
    const Vec2 to = c.point + c.across * 0.35f;
    inputs.push_back({{"at", std::max(0.0, c.at - 0.05 + shift)},
                      {"swipe", {{"from", {from.x, from.y}}, {"to", {to.x, to.y}}, {"seconds", 0.1}, {"space", "world"}}}});
  }
  return {{"inputs", inputs}};
}

}  // namespace hs
