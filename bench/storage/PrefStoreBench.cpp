// What batching the preference commits buys: the first-run save-data initialisation (2,940 integer
// writes) and 2,000 reads through the game's facade, committed once at the end the way the engine
// does it, against the same work with a commit after every write. Each run starts from a new
// database file, like a first start of the game.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/PrefStore.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

constexpr int kStages = 5;
constexpr int kLevels = 98;
constexpr int kReads = 2000;

// The keys a first run writes: six per level, 98 levels, five stages (2,940 in all).
std::vector<std::string> FirstRunKeys() {
  std::vector<std::string> keys;
  for (int s = 1; s <= kStages; ++s) {
    for (int l = 1; l <= kLevels; ++l) {
      for (const char* field : {"_openLevel", "_star1Level", "_star2Level", "_star3Level", "_bestScoreLevel",
                                "_collectedCoinsLevel"}) {
        keys.push_back(Cat("stage_", s, field, l));
      }
    }
  }
  return keys;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "hs-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() { Clear(); }
  void Clear() const {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Mean seconds per run of each variant, for the closing comparison line.
double gBatchedSeconds = 0.0;
double gPerWriteSeconds = 0.0;

struct RatioLine {
  ~RatioLine() {
    if (gBatchedSeconds > 0.0 && gPerWriteSeconds > 0.0) {
      std::printf("prefs first run: one commit %.3f ms, commit per write %.1f ms, batched is %.0fx faster\n",
                  gBatchedSeconds * 1e3, gPerWriteSeconds * 1e3, gPerWriteSeconds / gBatchedSeconds);
    }
  }
} gRatioLine;

void BM_PrefsFirstRun(benchmark::State& state) {
  const bool commitEachWrite = state.range(0) != 0;
  const std::vector<std::string> keys = FirstRunKeys();
  ScratchDir dir;
  double total = 0.0;
  long long sum = 0;
  for (auto _ : state) {
    dir.Clear();
    auto store = std::make_unique<SqlitePrefStore>(dir.path());
    if (!store->IsPersistent()) {
      state.SkipWithError("cannot create the database");
      break;
    }
    Prefs::Install(store.get());
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& key : keys) {
      Prefs::SetInt(key, 0);
      if (commitEachWrite) Prefs::Commit();
    }
    for (int i = 0; i < kReads; ++i) sum += Prefs::GetInt(keys[static_cast<size_t>(i) * 7 % keys.size()]);
    Prefs::Commit();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(sum);
    Prefs::Install(nullptr);
    store.reset();  // closing checkpoints the log; not part of the measured work
    state.SetIterationTime(elapsed.count());
    total += elapsed.count();
  }
  if (state.iterations() == 0) return;
  const double mean = total / static_cast<double>(state.iterations());
  (commitEachWrite ? gPerWriteSeconds : gBatchedSeconds) = mean;
  state.counters["writes"] = static_cast<double>(keys.size());
  state.counters["reads"] = kReads;
  if (commitEachWrite && gBatchedSeconds > 0.0)
    state.counters["x_slower_than_batched"] = mean / gBatchedSeconds;
}

// Registered in this order so the per-write run can compare itself with the batched one.
BENCHMARK(BM_PrefsFirstRun)
    ->ArgName("commit_each_write")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hs
