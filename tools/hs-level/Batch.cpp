/*
 * Works on many levels per command: it draws a contact sheet of a world, checks levels against
 * their replays and a fresh search, or measures them and writes the figures into a document. The
 * work on each level runs in a forked child that hands back one string, "ok" for a picture and a
 * JSON row otherwise. The parent turns these strings into the sheet or the tables and counts a
 * level whose string is empty or unreadable as failed. Logging is switched off before the forks,
 * so the children inherit that. Each command returns 0 only when no level failed.
 */
#include "tools/hs-level/Batch.h"
#include "platform/engine/DataPaths.h"

#include "app/GameRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Systems.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Fonts.h"
#include "tools/hs-level/LevelSim.h"
#include "tools/hs-level/Solver.h"
#include "tools/hs-level/Validate.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace hs {

namespace fs = std::filesystem;

namespace {

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// "Level_1_12" → 12 (−1 when the name is not of world `world`).
int LevelNumber(const std::string& level, int world) {
  // The closing underscore is part of the prefix, so world 1 does not match "Level_12_3".
  const std::string prefix = "Level_" + std::to_string(world) + "_";
  if (level.rfind(prefix, 0) != 0) return -1;
  const std::string rest = level.substr(prefix.size());
  // Only digits may follow: "Level_1_12b" gives −1, where atoi alone would have read 12.
  if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(rest.c_str());
}

/// World of a level name ("Level_2_5" → 2), −1 for other names.
int LevelWorld(const std::string& level) {
  if (level.rfind("Level_", 0) != 0) return -1;
  // Position 6 is the first character after "Level_". In "Level_12_3" the next underscore is at 8,
  // so the two characters from 6 on, "12", are the world; an underscore right at 6 means an empty
  // world.
  const size_t under = level.find('_', 6);
  if (under == std::string::npos || under == 6) return -1;
  const std::string w = level.substr(6, under - 6);
  if (w.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(w.c_str());
}

// Sorts by number rather than by text, so "Level_1_2" comes before "Level_1_12". Names that do not
// fit the pattern count as −1 and come first, and equal numbers fall back to the name, which keeps
// the order the same from run to run.
std::vector<std::string> AllLevelsInOrder(const std::string& dataDir) {
  std::vector<std::string> levels = ShippedLevels(dataDir);
  std::sort(levels.begin(), levels.end(), [](const std::string& a, const std::string& b) {
    const int wa = LevelWorld(a), wb = LevelWorld(b);
    if (wa != wb) return wa < wb;
    const int na = wa < 0 ? -1 : LevelNumber(a, wa), nb = wb < 0 ? -1 : LevelNumber(b, wb);
    return na != nb ? na < nb : a < b;
  });
  return levels;
}

/// Runs `work(i)` for every i in [0, count) in forked processes, `jobs` at a time; each child's
/// string (what `work` returns) comes back in order. A child that dies gives an empty string.
std::vector<std::string> ForEachInProcesses(size_t count, int jobs, const std::function<std::string(size_t)>& work) {
  std::vector<std::string> out(count);
  struct Child {
    pid_t pid;
    int fd;
    size_t index;
    std::string text;
  };
  std::vector<Child> running;
  size_t next = 0;
  // Empties the output buffers before forking; otherwise each child would inherit the pending text
  // and print it a second time when it flushes.
  std::fflush(nullptr);
  while (next < count || !running.empty()) {
    // Tops up to `jobs` children, and to at least one, since with none allowed the outer loop
    // would never advance.
    while (next < count && static_cast<int>(running.size()) < std::max(1, jobs)) {
      int fds[2];
      // When no pipe can be had, the children already running are read first and the start is
      // tried again afterwards, once their descriptors are free.
      if (pipe(fds) != 0) break;
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        // The child works on its own copy of the parent's memory, so nothing `work` changes
        // reaches the parent except the returned string and files it writes.
        const std::string text = work(next);
        size_t done = 0;
        // A pipe may take only part of a long text per call, so the rest is offered again from
        // where it stopped.
        while (done < text.size()) {
          const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
          if (n <= 0) break;
          done += static_cast<size_t>(n);
        }
        close(fds[1]);
        std::fflush(nullptr);
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent; that also skips stdio's own flush, hence the one just above.
        _exit(0);
      }
      // The parent has to drop its copy of the write end, or its read would never see the end of
      // the text. Doing it before the next fork also keeps later children from holding the pipe
      // open.
      close(fds[1]);
      if (pid < 0) {
        close(fds[0]);
        break;
      }
      running.push_back({pid, fds[0], next, {}});
      ++next;
    }
    // Nothing runs and nothing could be started: give up, leaving the remaining strings empty.
    if (running.empty()) break;
    // Read the oldest child to its end, then reap it; the others keep working meanwhile.
    Child c = std::move(running.front());
    running.erase(running.begin());
    char buf[4096];
    // Reads to the end before waiting. The other way round, a child with more text than the pipe
    // holds would block in write while the parent blocks in waitpid.
    for (;;) {
      const ssize_t n = read(c.fd, buf, sizeof buf);
      if (n <= 0) break;
      c.text.append(buf, static_cast<size_t>(n));
    }
    close(c.fd);
    int status = 0;
    waitpid(c.pid, &status, 0);
    // Stored by index, so the results keep the order of the input. The exit status is not looked
    // at; callers judge a child by its text.
    out[c.index] = std::move(c.text);
  }
  return out;
}

int DefaultJobs() {
  const unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 for "unknown", which counts as 2 here; otherwise the number
  // is kept from 1 to 8, so 16 cores give 8 jobs.
  return static_cast<int>(std::clamp(n == 0 ? 2u : n, 1u, 8u));
}

// Reads "--jobs N" at position `i`. On success `i` is left on the number, and the caller's loop
// step moves past it. The number must fill the whole argument and be at least 1. With no argument
// after the option it returns false without moving `i`.
bool ParseJobs(const std::vector<std::string>& args, size_t& i, int& jobs) {
  if (args[i] != "--jobs" || i + 1 >= args.size()) return false;
  char* end = nullptr;
  jobs = static_cast<int>(std::strtol(args[i + 1].c_str(), &end, 10));
  ++i;
  return *end == '\0' && jobs >= 1;
}

}  // namespace

bool RenderLevelPicture(const std::string& dataDir, const std::string& level, const std::string& file, double at) {
  RegisterGameComponents();
  // Preferences live in memory for the length of this call, so drawing a level touches no saved
  // progress.
  MemoryPrefStore store;
  Prefs::Install(&store);
  EngineConfig c;
  c.dataDir = dataDir;
  c.headless = true;
  c.screenshotFile = file;
  c.screenshotAt = at;
  bool ok = true;
  {
    Engine engine(c);
    SystemFactories::CreateAll(engine);
    auto op = engine.scenes().LoadScene(level, LoadSceneMode::Single);
    // Runs slightly past the requested moment, so that the frame due for the screenshot is reached
    // before the engine stops.
    engine.RunSeconds(at + 0.05);
    // The load is judged only after the engine has run, because the operation returned by
    // LoadScene is still in progress at first.
    if (!op->succeeded()) ok = false;
  }
  Prefs::Install(nullptr);
  // The engine is already gone at this point, so the file test sees whatever it left behind.
  return ok && fs::exists(file);
}

std::vector<std::string> WorldLevels(const std::string& dataDir, int world) {
  // Pairs sort by number first, which puts level 2 before level 12; the names only carry along.
  std::vector<std::pair<int, std::string>> numbered;
  for (const auto& level : ShippedLevels(dataDir)) {
    const int n = LevelNumber(level, world);
    if (n >= 0) numbered.emplace_back(n, level);
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> out;
  for (auto& [n, level] : numbered) out.push_back(level);
  return out;
}

// Spearman's rank correlation: both lists are replaced by their ranks, and the ordinary
// correlation of the ranks is returned, from −1 to 1. For {1, 2, 3} against {0.5, 0.3, 0.3} the
// ranks are 1, 2, 3 and 3, 1.5, 1.5, which gives −1.5 / √(2 · 1.5), about −0.87. If one list is
// longer its extra entries are ignored, and fewer than two pairs give 0.
double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0.0;
  auto ranks = [n](const std::vector<double>& v) {
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return v[x] < v[y]; });
    std::vector<double> r(n);
    for (size_t i = 0; i < n;) {
      size_t j = i;
      while (j + 1 < n && v[order[j + 1]] == v[order[i]]) ++j;
      // Equal values share the mean of the ranks they cover, counted from 1: positions 0 and 1
      // both get (0 + 1) / 2 + 1 = 1.5.
      const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2.0 + 1.0;
      for (size_t k = i; k <= j; ++k) r[order[k]] = mean;
      i = j + 1;
    }
    return r;
  };
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  double ma = 0, mb = 0;
  for (size_t i = 0; i < n; ++i) {
    ma += ra[i];
    mb += rb[i];
  }
  ma /= static_cast<double>(n);
  mb /= static_cast<double>(n);
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < n; ++i) {
    sab += (ra[i] - ma) * (rb[i] - mb);
    saa += (ra[i] - ma) * (ra[i] - ma);
    sbb += (rb[i] - mb) * (rb[i] - mb);
  }
  // When all values of a list are equal its ranks do not vary, and the division below would be by
  // zero; that counts as no correlation.
  if (saa <= 0.0 || sbb <= 0.0) return 0.0;
  return sab / std::sqrt(saa * sbb);
}

// ---------------------------------------------------------------------------------------------
// sheet

int SheetCommand(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: hs-level sheet WORLD OUT.png\n");
    return 2;
  }
  char* end = nullptr;
  const int world = static_cast<int>(std::strtol(args[0].c_str(), &end, 10));
  if (*end != '\0' || world < 1) {
    std::fprintf(stderr, "hs-level: the world is a number from 1, not \"%s\"\n", args[0].c_str());
    return 2;
  }
  const std::string out = args[1];
  const std::vector<std::string> levels = WorldLevels(hs::GameDataPaths().data.string(), world);
  if (levels.empty()) {
    std::fprintf(stderr, "hs-level: world %d has no levels in %s/scenes\n", world, hs::GameDataPaths().data.string().c_str());
    return 1;
  }
  // Set before the fork so that the children stay quiet too.
  SetLogToStderr(false);
  // The process id in the name keeps two sheets made at the same time out of each other's
  // pictures.
  const fs::path scratch = fs::temp_directory_path() / ("hs-level-sheet-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  // A picture a second in: the ropes hang and the shutter has opened.
  const std::vector<std::string> ok = ForEachInProcesses(levels.size(), DefaultJobs(), [&](size_t i) {
    // The picture travels through a file in the scratch folder; the string only says whether it
    // was made. A child that crashes returns nothing, which is not "ok" either.
    const std::string file = (scratch / (levels[i] + ".png")).string();
    return std::string(RenderLevelPicture(hs::GameDataPaths().data.string(), levels[i], file, 1.0) ? "ok" : "");
  });

  constexpr int kThumbW = 216, kThumbH = 384, kLabelH = 30, kPad = 12;
  const int columns = std::min<int>(6, static_cast<int>(levels.size()));
  // Division rounded up: 14 levels in 6 columns give (14 + 5) / 6 = 3 rows.
  const int rows = (static_cast<int>(levels.size()) + columns - 1) / columns;
  const int titleH = 44;
  // Padding stands before the first column and after each one, so six columns are 12 + 6 · 228 =
  // 1380 pixels wide. The height is built the same way from rows, with each label below its
  // picture and the title on top.
  const int width = kPad + columns * (kThumbW + kPad);
  const int height = titleH + kPad + rows * (kThumbH + kLabelH + kPad);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!sheet) {
    std::fprintf(stderr, "hs-level: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 34, 30, 48, 255));
  // Lettering is optional: without SDL_ttf or a font the pointers stay null, the helper below
  // draws nothing, and the sheet is still made.
  const bool ttf = TTF_WasInit() || TTF_Init() == 0;
  TTF_Font* font = ttf ? OpenFont(kDefaultFontRole, 20) : nullptr;
  TTF_Font* titleFont = ttf ? OpenFont(kDefaultFontRole, 28) : nullptr;
  auto text = [&](TTF_Font* f, const std::string& s, int x, int y, SDL_Color color) {
    if (!f) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), color);
    if (!t) return;
    SDL_Rect dst{x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, sheet, &dst);
    SDL_FreeSurface(t);
  };
  text(titleFont, "World " + std::to_string(world) + ": " + std::to_string(levels.size()) + " levels", kPad, 8,
       {255, 240, 220, 255});
  int failures = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const int x = kPad + col * (kThumbW + kPad);
    const int y = titleH + kPad + row * (kThumbH + kLabelH + kPad);
    SDL_Rect frame{x, y, kThumbW, kThumbH};
    // The child's word comes first: a file is loaded only when the child reported success, and a
    // file that does not load counts as missing as well.
    SDL_Surface* pic = ok[i] == "ok" ? IMG_Load((scratch / (levels[i] + ".png")).string().c_str()) : nullptr;
    if (pic) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pic, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(pic);
      if (rgba) {
        // Fit 9:16 inside the frame, centred.
        const double scale = std::min(static_cast<double>(kThumbW) / rgba->w, static_cast<double>(kThumbH) / rgba->h);
        // The smaller of the two scales keeps the whole picture inside the frame. A 768 by 768
        // picture gets min(0.28125, 0.5) and becomes 216 by 216, with 84 pixels free above and
        // below.
        SDL_Rect dst{0, 0, static_cast<int>(rgba->w * scale), static_cast<int>(rgba->h * scale)};
        dst.x = x + (kThumbW - dst.w) / 2;
        dst.y = y + (kThumbH - dst.h) / 2;
        // Copies the pixels as they are; with blending, see-through parts of a picture would let
        // the sheet's background show.
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(rgba, nullptr, sheet, &dst);
        SDL_FreeSurface(rgba);
      }
    } else {
      ++failures;
      // A level without a picture keeps its place as a red panel, so the others do not shift and
      // the gap is plain to see.
      SDL_FillRect(sheet, &frame, SDL_MapRGBA(sheet->format, 120, 30, 30, 255));
      text(font, "no picture", x + 10, y + kThumbH / 2, {255, 255, 255, 255});
    }
    const int n = LevelNumber(levels[i], world);
    text(font, std::to_string(world) + "-" + std::to_string(n) + "  " + levels[i], x + 2, y + kThumbH + 4,
         {255, 240, 220, 255});
  }
  const bool saved = IMG_SavePNG(sheet, out.c_str()) == 0;
  SDL_FreeSurface(sheet);
  // The scratch folder goes before the save is judged, so it is removed whether or not the sheet
  // could be written.
  std::error_code ec;
  fs::remove_all(scratch, ec);
  if (!saved) {
    std::fprintf(stderr, "hs-level: cannot write %s: %s\n", out.c_str(), SDL_GetError());
    return 1;
  }
  std::printf("%s: world %d, %zu levels%s\n", out.c_str(), world, levels.size(),
              failures ? (", " + std::to_string(failures) + " without a picture").c_str() : "");
  return failures == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// check-all

namespace {

/// The committed replays of a level: "<level>.<anything>.json" in `dir`, sorted.
std::vector<fs::path> ReplaysOf(const fs::path& dir, const std::string& level) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // The dot after the name keeps "Level_1_1" from picking up "Level_1_12.win.json". A missing
    // folder simply gives an empty list.
    if (name.rfind(level + ".", 0) == 0 && name.ends_with(".json")) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

/// One level's check, as a JSON object the parent prints.
nlohmann::json CheckLevel(const std::string& level, const fs::path& replayDir) {
  const auto start = std::chrono::steady_clock::now();
  nlohmann::json row{{"level", level}};
  std::vector<std::string> problems;
  const LevelSim sim(hs::GameDataPaths().data.string());
  // What the level holds, taken from the scene itself; replays and search results below are
  // measured against these counts.
  const LevelFacts facts = sim.Inspect(level);
  int replays = 0, replaysOk = 0;
  bool hasWin = false;
  double lastCut = 0.0;  // of the committed win at 60 fps
  int winCuts = 0;
  for (const auto& file : ReplaysOf(replayDir, level)) {
    const std::string name = file.filename().string();
    const bool win = name.ends_with(".win.json");
    // Only the two endings are judged; other JSON files of the level are passed over.
    if (!win && !name.ends_with(".lose.json")) continue;
    hasWin = hasWin || win;
    nlohmann::json replay;
    std::ifstream in(file);
    try {
      replay = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
      problems.push_back(name + ": unreadable: " + e.what());
      // An unreadable file counts as failed at all three frame rates, so it shows as 0 of 3 and
      // not as 0 of 0.
      replays += 3;
      continue;
    }
    for (int fps : {30, 60, 144}) {
      ++replays;
      const SimResult r = LevelSim(hs::GameDataPaths().data.string(), fps).RunReplay(level, replay, 14.0, fps);
      // A win replay must win with exactly what the level holds, the super flower included, and a
      // lose replay must lose without also winning. A win that leaves a flower behind is reported
      // as a problem.
      const bool good = win ? (r.win && !r.lose && r.flowers == facts.flowers && r.superFlower == facts.superFlower)
                            : (r.lose && !r.win);
      if (good && win && fps == 60) {
        // Only a good win at 60 fps sets the bounds of the search below; the runs at the other
        // rates do not change them.
        for (const auto& cut : r.cuts) lastCut = std::max(lastCut, cut.at);
        winCuts = std::max(winCuts, static_cast<int>(r.cuts.size()));
      }
      if (good) {
        ++replaysOk;
      } else {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%s at %d fps: %s, %d flower(s)%s", name.c_str(), fps,
                      r.win ? "win" : (r.lose ? "lost" : "no outcome"), r.flowers, r.superFlower ? " and the super flower" : "");
        problems.push_back(buf);
      }
    }
  }
  if (!hasWin) problems.push_back("no committed win replay (" + level + ".win.json)");
  row["replays"] = replays;
  row["replaysOk"] = replaysOk;

  // A fresh search for a win with every flower, kept short so that every level checks within a
  // few seconds: cuts up to half a second past the committed win's last one, no more cuts than it
  // makes, stopping at the first win that collects everything. It finds its own plan; the replay
  // only bounds where it looks (no replay: the level's whole horizon).
  SearchOptions options;
  // One job, since check-all already runs several levels side by side in processes of their own.
  options.jobs = 1;
  options.stopSlack = 0.0;
  if (winCuts > 0) {
    // With the last cut at 2.4 s the search looks no further than 2.9 s. Without a good win at 60
    // fps, or with one that makes no cut, the options keep their defaults.
    options.horizon = lastCut + 0.5;
    options.maxCuts = winCuts;
  }
  const Solution s = Solve(sim, level, options);
  row["win"] = s.found;
  row["flowers"] = s.result.flowers;
  row["levelFlowers"] = facts.flowers;
  row["super"] = s.result.superFlower;
  row["levelSuper"] = facts.superFlower;
  row["complete"] = s.complete;
  row["verified"] = s.verified;
  row["runs"] = s.simulations;
  std::string plan;
  for (const auto& c : s.plan) {
    char buf[64];
    // Each cut is written as rope@seconds, and the cuts are joined by spaces.
    std::snprintf(buf, sizeof buf, "%s%s@%.2f", plan.empty() ? "" : " ", c.rope.c_str(), c.at);
    plan += buf;
  }
  row["plan"] = plan;
  // Reports only the first thing that went wrong: being incomplete means little without a win, and
  // the replay's verdict matters only for a complete one.
  if (!s.found) {
    problems.push_back("solve: no win");
  } else if (!s.complete) {
    problems.push_back("solve: the best win collects " + std::to_string(s.result.flowers) + " of " +
                       std::to_string(facts.flowers) + " flowers" +
                       (facts.superFlower && !s.result.superFlower ? " without the super flower" : ""));
  } else if (!s.verified) {
    problems.push_back("solve: the win's replay gives another outcome");
  }
  // Validation last: it runs the whole game with its systems, which may leave threads behind,
  // and the search forks only while this process runs one thread.
  const std::vector<std::string> faults = ValidateLevel(hs::GameDataPaths().data.string(), level);
  row["valid"] = faults.empty();
  for (const auto& f : faults) problems.push_back(f);
  if (facts.flowers < 3) problems.push_back("the level holds " + std::to_string(facts.flowers) + " flowers, not 3");
  row["problems"] = problems;
  row["seconds"] = Since(start);
  return row;
}

}  // namespace

int CheckAllCommand(const std::vector<std::string>& args) {
  int jobs = DefaultJobs();
  // The default replay folder is found from the data folder, which is expected to sit beside
  // `tests`; --replays points elsewhere.
  fs::path replayDir = fs::path(hs::GameDataPaths().data) / ".." / "tests" / "level" / "replays";
  std::vector<std::string> levels;
  for (size_t i = 0; i < args.size(); ++i) {
    if (ParseJobs(args, i, jobs)) continue;
    // ParseJobs leaves the index alone when "--jobs" is the last argument, so the option is still
    // here and ends the command.
    if (args[i] == "--jobs") return 2;
    if (args[i] == "--replays" && i + 1 < args.size()) {
      replayDir = args[++i];
      continue;
    }
    if (args[i].rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: hs-level check-all [--jobs N] [--replays DIR] [LEVELS...]\n");
      return 2;
    }
    // Levels may be given as paths: "scenes/Level_1_3.json" becomes "Level_1_3".
    levels.push_back(fs::path(args[i]).stem().string());
  }
  if (levels.empty()) levels = AllLevelsInOrder(hs::GameDataPaths().data.string());
  if (levels.empty()) {
    std::fprintf(stderr, "hs-level: no levels in %s/scenes\n", hs::GameDataPaths().data.string().c_str());
    return 1;
  }
  SetLogToStderr(false);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::string> rows = ForEachInProcesses(levels.size(), jobs, [&](size_t i) {
    nlohmann::json row;
    try {
      row = CheckLevel(levels[i], replayDir);
    } catch (const std::exception& e) {
      // Turns an exception into an ordinary failed row, so the table shows its message; left to
      // escape, it would end the child and lose the reason.
      row = {{"level", levels[i]}, {"problems", {std::string("check failed: ") + e.what()}}};
    }
    return row.dump();
  });

  std::printf("%-12s %-6s %-8s %-22s %-32s %7s  %s\n", "level", "valid", "replays", "solve", "plan", "seconds", "result");
  int failed = 0;
  std::vector<std::string> notes;
  for (size_t i = 0; i < levels.size(); ++i) {
    nlohmann::json row;
    try {
      row = nlohmann::json::parse(rows[i]);
    } catch (const std::exception&) {
      // An empty or cut-off string does not parse, which is how a child that died shows up here.
      row = {{"level", levels[i]}, {"problems", {"the check's process died"}}};
    }
    const auto problems = row.value("problems", std::vector<std::string>{});
    const bool pass = problems.empty();
    if (!pass) ++failed;
    char solve[64];
    // "win" is in the row only when CheckLevel ran to its end; the rows made for an exception or a
    // dead child show "-" here.
    if (row.contains("win")) {
      // Reads like "win 3/3 +super verified". The super flower is named only if the level has one,
      // with a minus when the win missed it.
      std::snprintf(solve, sizeof solve, "%s %d/%d%s%s", row.value("win", false) ? "win" : "none",
                    row.value("flowers", 0), row.value("levelFlowers", 0),
                    row.value("levelSuper", false) ? (row.value("super", false) ? " +super" : " -super") : "",
                    row.value("verified", false) ? " verified" : "");
    } else {
      std::snprintf(solve, sizeof solve, "-");
    }
    char replays[32];
    std::snprintf(replays, sizeof replays, "%d/%d", row.value("replaysOk", 0), row.value("replays", 0));
    std::printf("%-12s %-6s %-8s %-22s %-32s %7.1f  %s\n", levels[i].c_str(), row.value("valid", false) ? "yes" : "NO",
                replays, solve, row.value("plan", std::string("-")).c_str(), row.value("seconds", 0.0),
                pass ? "ok" : "FAIL");
    // Held back until the table is complete, so that its lines stay together.
    for (const auto& p : problems) notes.push_back(levels[i] + ": " + p);
  }
  for (const auto& n : notes) std::printf("  %s\n", n.c_str());
  std::printf("%zu levels checked in %.1f s: %zu passed, %d failed\n", levels.size(), Since(start),
              levels.size() - static_cast<size_t>(failed), failed);
  return failed == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// sweep --all

namespace {

// One level's figures as the parent reads them back from the child's row. The defaults describe a
// level without results: nothing holds, and the times are negative, meaning "none" rather than
// zero.
struct LevelFigures {
  std::string level;
  bool ok = false;
  double winShare = 0, threeShare = 0;
  double narrowestThree = -1;  // seconds; negative: no closed three-flower window
  std::string narrowestText;
  double earliest = -1;        // the earliest decision of any plan
  double aloneDecides = -1;    // when the level left alone is decided (negative: never)
  std::vector<std::string> aloneFlowers;  // flowers the level left alone collects
  bool complete = false, verified = false, allRates = false, super = false, levelSuper = false;
  bool replayHolds = false;  // the committed win replay wins with everything at 30, 60 and 144 fps
  int flowers = 0;
  std::string plan;
  bool truncated = false;
};

nlohmann::json SweepLevel(const std::string& level, int jobs) {
  const LevelSim sim(hs::GameDataPaths().data.string());
  SearchOptions options;  // a negative stopAtRank: every plan (the shares and windows need the whole grid)
  options.jobs = jobs;
  // The costly part, done once; the sweep and the solver below both work from this one
  // exploration.
  const Exploration e = Explore(sim, level, options);
  nlohmann::json row{{"level", level}};
  if (!e.facts.loaded) {
    // A row with an error has none of the figures, and FromRow then leaves the level marked as not
    // ok.
    row["error"] = e.facts.error;
    return row;
  }
  const SweepFigures f = Sweep(e, options.fine);
  const Solution s = Solve(sim, level, e, options.fine);
  row["winShare"] = f.winShare;
  row["threeShare"] = f.threeFlowerShare;
  if (f.narrowestThreeFlower) {
    row["narrowestThree"] = f.narrowestThreeFlower->width;
    char buf[160];
    std::string before;
    for (const auto& c : f.narrowestThreeFlower->before) {
      char b[64];
      std::snprintf(b, sizeof b, " %s@%.2f", c.rope.c_str(), c.at);
      before += b;
    }
    std::snprintf(buf, sizeof buf, "%s@%.2f-%.2f%s%s", f.narrowestThreeFlower->rope.c_str(), f.narrowestThreeFlower->from,
                  f.narrowestThreeFlower->to, before.empty() ? "" : " after", before.c_str());
    row["narrowestText"] = buf;
  } else if (f.widestThreeFlower) {
    // Only windows reaching the horizon: their width is at least what was seen.
    row["narrowestThree"] = f.widestThreeFlower->width;
    row["narrowestText"] = "open window only";
  }
  row["earliest"] = f.earliestDecision;
  row["aloneDecides"] = e.decidesAt;
  row["collectsAlone"] = e.collectsAlone;
  row["complete"] = s.complete;
  row["verified"] = s.verified;
  // With no frame rate tried this starts out false, so an empty list is not taken for "holds at
  // every rate".
  bool all = !s.frameRates.empty();
  for (const auto& [fps, ok] : s.frameRates) all = all && ok;
  row["allRates"] = all;
  row["flowers"] = s.result.flowers;
  row["super"] = s.result.superFlower;
  row["levelSuper"] = e.facts.superFlower;
  row["truncated"] = e.truncated;
  std::string plan;
  for (const auto& c : s.plan) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s@%.2f", plan.empty() ? "" : " ", c.rope.c_str(), c.at);
    plan += buf;
  }
  row["plan"] = plan;
  // The committed win replay at every rate (the solver's own plan may sit where one rate's
  // swipe meets another link of the rope).
  const fs::path replay = fs::path(hs::GameDataPaths().data) / ".." / "tests" / "level" / "replays" / (level + ".win.json");
  bool replayHolds = false;
  // Without a committed replay the flag stays false, which Misses reports.
  if (std::ifstream in{replay}) {
    try {
      const nlohmann::json doc = nlohmann::json::parse(in);
      // Starts true and is lowered by the first rate at which the run does not win with
      // everything; later rates cannot raise it again.
      replayHolds = true;
      for (int fps : {30, 60, 144}) {
        const SimResult r = LevelSim(hs::GameDataPaths().data.string(), fps).RunReplay(level, doc, 14.0, fps);
        replayHolds = replayHolds && r.win && r.flowers == e.facts.flowers && r.superFlower == e.facts.superFlower;
      }
    } catch (const std::exception&) {
      // A replay that cannot be read or run counts as not holding; the rest of the row is kept.
      replayHolds = false;
    }
  }
  row["replayHolds"] = replayHolds;
  return row;
}

LevelFigures FromRow(const std::string& level, const std::string& text) {
  LevelFigures g;
  g.level = level;
  nlohmann::json row;
  try {
    row = nlohmann::json::parse(text);
  } catch (const std::exception&) {
    // The child died or was cut off: only the name is filled in, and `ok` stays false.
    return g;
  }
  if (row.contains("error") || !row.contains("winShare")) return g;
  g.ok = true;
  g.winShare = row.value("winShare", 0.0);
  g.threeShare = row.value("threeShare", 0.0);
  g.narrowestThree = row.value("narrowestThree", -1.0);
  g.narrowestText = row.value("narrowestText", std::string("none"));
  g.earliest = row.value("earliest", -1.0);
  g.aloneDecides = row.value("aloneDecides", -1.0);
  if (row.contains("collectsAlone") && row["collectsAlone"].is_array()) {
    for (const auto& n : row["collectsAlone"]) {
      if (n.is_string()) g.aloneFlowers.push_back(n.get<std::string>());
    }
  }
  g.complete = row.value("complete", false);
  g.verified = row.value("verified", false);
  g.allRates = row.value("allRates", false);
  g.flowers = row.value("flowers", 0);
  g.super = row.value("super", false);
  g.levelSuper = row.value("levelSuper", false);
  g.plan = row.value("plan", std::string());
  g.truncated = row.value("truncated", false);
  g.replayHolds = row.value("replayHolds", false);
  return g;
}

/// What a level's figures miss of the targets; empty when it meets them all.
std::vector<std::string> Misses(const LevelFigures& g) {
  std::vector<std::string> m;
  // Without figures the other tests would only judge defaults, so this is the one miss reported.
  if (!g.ok) return {"no figures"};
  if (!g.complete || !g.verified) m.push_back("no verified win with every flower");
  if (!g.replayHolds) m.push_back("no committed win replay that holds at 30, 60 and 144 fps");
  // The small allowance keeps a window of 0.15 s from failing on floating-point rounding. A level
  // with no such window keeps −1 and misses here too.
  if (g.narrowestThree < 0.15 - 1e-9) m.push_back("a three-flower window under 0.15 s");
  // A negative time means that no such moment was found, so it is left out here and in the next
  // test.
  if (g.earliest >= 0.0 && g.earliest < 0.7 - 1e-9) m.push_back("an outcome before 0.7 s");
  if (g.aloneDecides >= 0.0 && g.aloneDecides < 10.0) m.push_back("decided within 10 s without input");
  if (g.truncated) m.push_back("the sweep stopped at its budget");
  return m;
}

}  // namespace

// Sweeps all shipped levels, prints a table for each world and puts the same tables into the
// document. A level that misses a target does not stop the run; it is named in its row, counted,
// and makes the exit status 1.
int SweepAllCommand(const std::vector<std::string>& args) {
  fs::path doc = fs::path(hs::GameDataPaths().data) / ".." / "docs" / "levels.md";
  int jobs = 4;
  std::vector<std::string> only;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--all") continue;
    if (ParseJobs(args, i, jobs)) continue;
    if (args[i] == "--doc" && i + 1 < args.size()) {
      doc = args[++i];
      continue;
    }
    std::fprintf(stderr, "usage: hs-level sweep --all [--doc FILE] [--jobs N]\n");
    return 2;
  }
  const std::vector<std::string> levels = AllLevelsInOrder(hs::GameDataPaths().data.string());
  SetLogToStderr(false);
  const auto start = std::chrono::steady_clock::now();
  // Levels one after another, each searching with `jobs` processes.
  std::vector<LevelFigures> figures;
  for (const auto& level : levels) {
    const auto t0 = std::chrono::steady_clock::now();
    // A single child for each level: its memory is given back when it ends, and a crash costs the
    // figures of that level alone. The search's own `jobs` processes are started from inside it.
    const std::vector<std::string> out = ForEachInProcesses(1, 1, [&](size_t) { return SweepLevel(level, jobs).dump(); });
    figures.push_back(FromRow(level, out[0]));
    // Progress goes to stderr, leaving stdout to the tables.
    std::fprintf(stderr, "%s: swept in %.1f s\n", level.c_str(), Since(t0));
  }

  std::ostringstream table;
  std::map<int, std::vector<size_t>> worlds;
  // The map puts the worlds in ascending order, and the indices keep the level order within each
  // one.
  for (size_t i = 0; i < figures.size(); ++i) worlds[LevelWorld(figures[i].level)].push_back(i);
  int failing = 0;
  for (const auto& [world, indices] : worlds) {
    table << "\n### World " << world << "\n\n";
    table << "| level | win | 3 flowers | narrowest 3-flower window | earliest outcome | left alone | solve | replay | meets |\n";
    table << "|---|---|---|---|---|---|---|---|---|\n";
    std::vector<double> numbers, shares;
    for (size_t i : indices) {
      const LevelFigures& g = figures[i];
      const auto misses = Misses(g);
      if (!misses.empty()) ++failing;
      char line[1024];
      // A flower the level gives away is shown here, beside the targets: a design note, not a miss.
      char decided[48];
      std::snprintf(decided, sizeof decided, "decided at %.2f s", g.aloneDecides);
      // A negative time means that the level, left alone, was never decided.
      std::string alone = g.aloneDecides < 0.0 ? std::string("undecided") : std::string(decided);
      if (!g.aloneFlowers.empty()) {
        alone += "; collects";
        for (const auto& name : g.aloneFlowers) alone += " " + name;
      }
      std::string meets = "yes";
      if (!misses.empty()) {
        meets = "NO:";
        for (const auto& m : misses) meets += " " + m + ";";
      }
      std::snprintf(line, sizeof line, "| %s | %.1f%% | %.1f%% | %.2f s (%s) | %.2f s | %s | %d flowers%s%s, %s | %s | %s |\n",
                    g.level.c_str(), 100.0 * g.winShare, 100.0 * g.threeShare, g.narrowestThree,
                    g.narrowestText.c_str(), g.earliest, alone.c_str(), g.flowers,
                    g.levelSuper ? (g.super ? " + super" : " (no super)") : "",
                    g.verified ? (g.allRates ? ", verified, holds at 30/60/144 fps" : ", verified (60 fps)") : ", NOT verified",
                    g.plan.c_str(), g.replayHolds ? "holds at 30/60/144 fps" : "FAILS", meets.c_str());
      table << line;
      numbers.push_back(static_cast<double>(LevelNumber(g.level, world)));
      shares.push_back(g.threeShare);
    }
    // Negative when the share of three-flower plans shrinks as the level numbers grow. The −0.5
    // below only chooses the wording; it does not count towards `failing`.
    const double rho = RankCorrelation(numbers, shares);
    char line[200];
    std::snprintf(line, sizeof line, "\nRank correlation of the three-flower share with the level number: %.2f (%s)\n",
                  rho, rho <= -0.5 ? "falls as the world goes on" : "does NOT fall enough: at most -0.5");
    table << line;
    std::printf("world %d: rank correlation %.2f\n", world, rho);
  }
  std::printf("%s", table.str().c_str());

  // The doc keeps its hand-written text; the figures go between the two markers.
  const std::string begin = "<!-- sweep figures: begin (hs-level sweep --all writes this part) -->";
  const std::string endMark = "<!-- sweep figures: end -->";
  std::string text;
  {
    // The whole document is read before it is opened for writing further down, which empties it. A
    // file that does not exist yet reads as empty text.
    std::ifstream in(doc);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  const size_t b = text.find(begin);
  const size_t e = text.find(endMark);
  const std::string generated = begin + "\n" + table.str() + "\n" + endMark;
  // Both markers must be there and in order. Then only the part from the first to the end of the
  // second is replaced, and since the new part carries the markers again, the next run finds them.
  if (b != std::string::npos && e != std::string::npos && e > b) {
    text = text.substr(0, b) + generated + text.substr(e + endMark.size());
  } else {
    // Otherwise the figures are added at the end under a heading of their own, with a title first
    // when the document was empty.
    text += (text.empty() ? "# Levels\n\n" : "\n") + std::string("## Figures\n\n") + generated + "\n";
  }
  std::ofstream out(doc);
  out << text;
  if (!out) {
    std::fprintf(stderr, "hs-level: cannot write %s\n", doc.string().c_str());
    return 1;
  }
  std::printf("%zu levels swept in %.1f s; figures written to %s; %d level%s miss a target\n", levels.size(),
              Since(start), doc.string().c_str(), failing, failing == 1 ? "" : "s");
  return failing == 0 ? 0 : 1;
}

}  // namespace hs
