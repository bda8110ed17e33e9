// hs_speedbench: the figures of docs/performance.md, measured on the real program as a player or
// a tool runs it, the median of several runs each, one figure a line:
//
//   headless game seconds per wall second for every shipped level and for the whole game from
//   the splash; exec to the first shown frame, to `menu_shown` and to an open shutter, headless
//   and in a window, with the splash played and skipped at once; the longest window frame as a
//   level first opens from the main menu; peak memory; the CPU the idle main menu takes in a window.
//
//   hs_speedbench [--runs N] [--seconds S] [--only levels|game|start|memory|idle] [--game PATH]
//                 [--data DIR]
//
// --seconds sets the game seconds of each headless speed run (600 by default).
//
// Window figures need a display (DISPLAY); without one they are left out with one line.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Run {
  double wall = 0.0;        // exec to exit, seconds
  long maxRssKiB = 0;       // peak resident memory
  std::vector<std::pair<double, std::string>> lines;  // event lines with their arrival (from exec)
  double cpuShare = -1.0;   // of one core, between the two sample times (when asked)
};

struct Sample {
  double from = -1.0;  // seconds after exec
  double to = -1.0;
};

double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::vector<std::string> fields;
  size_t i = close + 2;
  while (i < text.size()) {
    const size_t j = text.find(' ', i);
    fields.push_back(text.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  // Fields after the name start at "state" (field 3): utime is field 14, stime field 15.
  if (fields.size() < 13) return -1.0;
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / ticks;
}

// Runs the program with `args`, reading its standard output line by line as it arrives.
Run Spawn(const std::vector<std::string>& args, Sample sample = {}) {
  int out[2];
  if (pipe(out) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  Run run;
  std::thread sampler;
  if (sample.from >= 0.0) {
    sampler = std::thread([&run, pid, start, sample] {
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(start + sample.from))));
      const double c0 = CpuSeconds(pid), t0 = Now();
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(start + sample.to))));
      const double c1 = CpuSeconds(pid), t1 = Now();
      if (c0 >= 0.0 && c1 >= 0.0) run.cpuShare = (c1 - c0) / (t1 - t0);
    });
  }
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    const double at = Now() - start;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      run.lines.emplace_back(at, pending.substr(0, nl));
      pending.erase(0, nl + 1);
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.wall = Now() - start;
  run.maxRssKiB = usage.ru_maxrss;
  if (sampler.joinable()) sampler.join();
  return run;
}

// Seconds from exec to the first event line holding every piece of `needles`; -1 when none.
double FirstLine(const Run& run, std::initializer_list<const char*> needles) {
  for (const auto& [at, line] : run.lines) {
    bool all = true;
    for (const char* n : needles) all = all && line.find(n) != std::string::npos;
    if (all) return at;
  }
  return -1.0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

class SaveFolder {
 public:
  // A returning player (the consent answered), so the first-run dialog does not sit on the menu.
  SaveFolder(const std::string& game, bool returning) {
    std::string pattern = (fs::temp_directory_path() / "hs-speedbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::exit(1);
    path_ = pattern;
    if (returning) Spawn({game, "prefs", "--data-dir", path_, "set", "gdpr", "1"});
  }
  ~SaveFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct Bench {
  std::string game = HS_GAME_BINARY;
  std::string data = HS_SOURCE_DATA;
  int runs = 5;
  double seconds = 600.0;  // game seconds of each headless speed run
  std::string only;
  bool Wants(const char* part) const { return only.empty() || only == part; }

  void Figure(const std::string& what, double value, const char* unit, int decimals = 3) const {
    if (value < 0.0) {
      std::printf("%s: not measured\n", what.c_str());
    } else {
      std::printf("%s: %.*f%s\n", what.c_str(), decimals, value, unit);
    }
    std::fflush(stdout);
  }

  // Headless game seconds per wall second for a run of `seconds` of game clock.
  double HeadlessRatio(std::vector<std::string> extra, double gameSeconds) const {
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
      SaveFolder save(game, true);
      std::vector<std::string> args{game, "--headless", "--seconds", std::to_string(gameSeconds), "--data-dir", save.path()};
      args.insert(args.end(), extra.begin(), extra.end());
      ratios.push_back(gameSeconds / Spawn(args).wall);
    }
    return Median(ratios);
  }

  void Levels() const {
    std::vector<std::string> levels;
    for (const auto& e : fs::directory_iterator(data + "/scenes")) {
      const std::string name = e.path().stem().string();
      if (name.rfind("Level_", 0) == 0) levels.push_back(name);
    }
    // In play order: by world, then by level number.
    std::sort(levels.begin(), levels.end(), [](const std::string& a, const std::string& b) {
      int aw = 0, al = 0, bw = 0, bl = 0;
      std::sscanf(a.c_str(), "Level_%d_%d", &aw, &al);
      std::sscanf(b.c_str(), "Level_%d_%d", &bw, &bl);
      return aw != bw ? aw < bw : al < bl;
    });
    double slowest = -1.0;
    for (const auto& level : levels) {
      const double r = HeadlessRatio({"--scene", level}, seconds);
      Figure("headless " + level + " game seconds per wall second", r, "x", 0);
      slowest = slowest < 0.0 ? r : std::min(slowest, r);
    }
    Figure("headless slowest level game seconds per wall second", slowest, "x", 0);
  }

  void Game() const {
    Figure("headless whole game from the splash game seconds per wall second", HeadlessRatio({}, seconds), "x", 0);
  }

  // Exec to the start's milestones, the splash played or skipped by a key as soon as it is up.
  void Start(bool window) const {
    const char* where = window ? "window" : "headless";
    const fs::path skip = fs::temp_directory_path() / ("hs-speedbench-skip-" + std::to_string(getpid()) + ".json");
    std::ofstream(skip) << R"({"inputs": [{"at": 0.03, "key": "Space"}]})";
    for (bool skipped : {false, true}) {
      std::vector<double> shown, menu, ready, open;
      for (int i = 0; i < runs; ++i) {
        SaveFolder save(game, true);
        std::vector<std::string> args{game, "--events", "-", "--events-timing", "--seconds", "3", "--data-dir", save.path()};
        if (window) {
          args.insert(args.end(), {"--size", "540x960"});
        } else {
          args.push_back("--headless");
        }
        if (skipped) args.insert(args.end(), {"--replay", skip.string()});
        const Run run = Spawn(args);
        shown.push_back(FirstLine(run, {"\"kind\":\"frame_shown\""}));
        const double m = FirstLine(run, {"\"kind\":\"menu_shown\"", "\"menu\":\"MainMenu\""});
        const double gone = FirstLine(run, {"\"kind\":\"scene_unloaded\"", "\"scene\":\"Preloader\""});
        menu.push_back(m);
        // The menu takes input once it is shown and the splash no longer covers it.
        ready.push_back(m < 0.0 || gone < 0.0 ? -1.0 : std::max(m, gone));
        open.push_back(FirstLine(run, {"\"kind\":\"shutter\"", "\"state\":\"open\""}));
      }
      const std::string how = std::string(where) + (skipped ? " (splash skipped at once)" : " (splash played)");
      if (window && !skipped) Figure(how + " exec to the first frame", Median(shown), " s");
      Figure(how + " exec to menu_shown", Median(menu), " s");
      Figure(how + " exec to the main menu taking input", Median(ready), " s");
      Figure(how + " exec to an open shutter", Median(open), " s");
    }
    fs::remove(skip);
  }

  // The longest window frame from a click on the main menu's Play (the first level opens under
  // the curtain) until the new screen has been up a while: art and objects made on first sight
  // show here. Frames under 25 ms are not logged, so "under 25 ms" when none was slower.
  void Hitch() const {
    const fs::path replay =
        fs::temp_directory_path() / ("hs-speedbench-play-" + std::to_string(getpid()) + ".json");
    std::ofstream(replay)
        << R"({"inputs": [{"at": 0.03, "key": "Space"}, {"at": 1.5, "click": "Canvas/MainMenu/Play"}]})";
    std::vector<double> longest;
    for (int i = 0; i < runs; ++i) {
      SaveFolder save(game, true);
      const Run run = Spawn({game, "--events", "-", "--events-timing", "--seconds", "4", "--size", "540x960",
                             "--data-dir", save.path(), "--replay", replay.string()});
      bool clicked = false;
      double worst = 0.0;
      for (const auto& [at, line] : run.lines) {
        clicked = clicked || line.find("\"path\":\"Canvas/MainMenu/Play\"") != std::string::npos;
        const size_t ms = line.find("\"ms\":");
        if (clicked && line.find("\"kind\":\"frame_time\"") != std::string::npos && ms != std::string::npos)
          worst = std::max(worst, std::atof(line.c_str() + ms + 5));
      }
      longest.push_back(clicked ? worst : -1.0);
    }
    fs::remove(replay);
    const double m = Median(longest);
    if (m == 0.0) {
      std::printf("window longest frame as a level first opens from the main menu: under 25 ms\n");
      std::fflush(stdout);
    } else {
      Figure("window longest frame as a level first opens from the main menu", m, " ms", 1);
    }
  }

  void Memory(bool window) const {
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
      SaveFolder save(game, true);
      std::vector<std::string> args{game, "--seconds", "4", "--data-dir", save.path()};
      if (!window) args.push_back("--headless");
      peaks.push_back(static_cast<double>(Spawn(args).maxRssKiB) / 1024.0);
    }
    Figure(std::string(window ? "window" : "headless") + " peak memory, splash to main menu", Median(peaks), " MiB", 1);
  }

  void Idle() const {
    std::vector<double> shares;
    for (int i = 0; i < runs; ++i) {
      SaveFolder save(game, true);
      // The menu is up after a second or two; nobody touches it; measured from 8 s to 13 s.
      const Run run = Spawn({game, "--seconds", "14", "--data-dir", save.path()}, Sample{8.0, 13.0});
      shares.push_back(run.cpuShare * 100.0);
    }
    Figure("window idle main menu CPU (of one core)", Median(shares), " %", 1);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Bench b;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      b.runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--only" && i + 1 < argc) {
      b.only = argv[++i];
    } else if (a == "--seconds" && i + 1 < argc) {
      b.seconds = std::max(1.0, std::atof(argv[++i]));
    } else if (a == "--game" && i + 1 < argc) {
      b.game = argv[++i];
    } else if (a == "--data" && i + 1 < argc) {
      b.data = argv[++i];
    } else {
      std::fprintf(stderr, "usage: hs_speedbench [--runs N] [--seconds S] [--only levels|game|start|memory|idle] [--game PATH] [--data DIR]\n");
      return 2;
    }
  }
  const char* display = std::getenv("DISPLAY");
  const bool window = display && *display;
  if (b.Wants("levels")) b.Levels();
  if (b.Wants("game")) b.Game();
  if (b.Wants("start")) {
    b.Start(false);
    if (window) {
      b.Start(true);
      b.Hitch();
    }
  }
  if (b.Wants("memory")) {
    b.Memory(false);
    if (window) b.Memory(true);
  }
  if (b.Wants("idle") && window) b.Idle();
  if (!window && (b.Wants("start") || b.Wants("memory") || b.Wants("idle")))
    std::printf("window figures: not measured (no DISPLAY)\n");
  return 0;
}
