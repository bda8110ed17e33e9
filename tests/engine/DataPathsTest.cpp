// The data folder search: which place wins, where the generated clips come from, and the one
// line that names every place tried when none will do. Real folders in a temporary tree.
#include "platform/engine/DataPaths.h"
#include "tests/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace hs {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file, const std::string& text = "{}") {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

/// A folder with what the game ships: the engine's folders and the mixer layout.
void MakeShipped(const fs::path& dir) {
  for (const char* folder : {"scenes", "prefabs", "art", "anim", "resources", "settings"}) {
    fs::create_directories(dir / folder);
  }
  Touch(dir / "audio" / "MainMixer.json");
}

/// The clips the build makes, with their index.
void MakeClips(const fs::path& dir) {
  Touch(dir / "audio" / "pop_1.wav", "RIFF");
  Touch(dir / "audio" / "music.wav", "RIFF");
  Touch(dir / "audio" / "clips.txt", "pop_1.wav\nmusic.wav\n");
}

/// A tree with every place the search looks: --assets, the environment's folder, an installed
/// game under prefix/, and a development build (source data in src/, clips in build/).
class DataPathsTest : public ::testing::Test {
 public:  // the cases of the tables below spoil the tree in their own ways
  test::TempDir root;
  fs::path opt = root / "opt";
  fs::path env = root / "env";
  fs::path installedExe = root / "prefix" / "bin" / "heartstrings";
  fs::path installed = root / "prefix" / "share" / "heartstrings";
  fs::path buildExe = root / "build" / "app" / "heartstrings";
  fs::path sourceData = root / "src" / "data";
  fs::path buildData = root / "build" / "data";

  void SetUp() override {
    for (const fs::path& d : {opt, env, installed}) {
      MakeShipped(d);
      MakeClips(d);
    }
    MakeShipped(sourceData);
    MakeClips(buildData);
    Touch(installedExe, "");
    Touch(buildExe, "");
  }

  DataSearch Search(const fs::path& exe) const {
    DataSearch s;
    s.executable = exe;
    s.installedRelative = "../share/heartstrings";
    s.buildTree = root / "build";
    s.sourceData = sourceData;
    s.buildData = buildData;
    return s;
  }
};

struct OrderCase {
  const char* name;
  bool option;                     // --assets names opt/
  bool environment;                // HEARTSTRINGS_ASSETS names env/
  bool fromBuild;                  // the program runs from the build tree (else from prefix/bin)
  bool installed;                  // prefix/share/heartstrings exists
  const char* from;                // the place that must win
  bool stagedInBuildTree = false;  // prefix/ lies in the build tree (an install staged there)
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DataPathsOrder : public DataPathsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DataPathsOrder, TheFirstPlaceGivenOrFoundWins) {
  const OrderCase& c = GetParam();
  if (!c.installed) fs::remove_all(installed);
  DataSearch s = Search(c.fromBuild ? buildExe : installedExe);
  if (c.option) s.option = opt;
  if (c.environment) s.environment = env;
  if (c.stagedInBuildTree) s.buildTree = root / "prefix";

  const DataResolution r = ResolveDataPaths(s);
  ASSERT_TRUE(r.paths) << r.error;
  EXPECT_EQ(r.paths->from, c.from);
  const std::string from = c.from;
  const fs::path data = from == "--assets"              ? opt
                        : from == "HEARTSTRINGS_ASSETS" ? env
                        : from == "installed"           ? installed
                                                        : sourceData;
  EXPECT_EQ(r.paths->data, data);
  // Clips come from the chosen folder when it has them, from the build tree otherwise.
  EXPECT_EQ(r.paths->generated, from == "development build" ? buildData : data);
  EXPECT_TRUE(r.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, DataPathsOrder,
    ::testing::Values(
        OrderCase{"OptionBeforeEverything", true, true, false, true, "--assets"},
        OrderCase{"EnvironmentBeforeTheInstalledData", false, true, false, true, "HEARTSTRINGS_ASSETS"},
        OrderCase{"InstalledBesideTheProgram", false, false, false, true, "installed"},
        OrderCase{"InstalledBeforeTheSourceTree", false, false, false, true, "installed", true},
        OrderCase{"BuildTreeIgnoresOtherInstalls", false, false, true, true, "development build"},
        OrderCase{"SourceTreeFromTheBuildTree", false, false, true, false, "development build"},
        OrderCase{"OptionInADevelopmentBuild", true, false, true, false, "--assets"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DataPathsTest, AFolderWithoutClipsTakesThemFromTheDevelopmentBuild) {
  // A modder's copy of the source data, played from a development build.
  fs::remove_all(opt / "audio" / "clips.txt");
  DataSearch s = Search(buildExe);
  s.option = opt;
  const DataResolution r = ResolveDataPaths(s);
  ASSERT_TRUE(r.paths) << r.error;
  EXPECT_EQ(r.paths->data, opt);
  EXPECT_EQ(r.paths->generated, buildData);

  // An installed program has no build tree to borrow from.
  s.executable = installedExe;
  const DataResolution installedRun = ResolveDataPaths(s);
  EXPECT_FALSE(installedRun.paths);
  EXPECT_NE(installedRun.error.find("its sound clips are missing: no audio/clips.txt"), std::string::npos)
      << installedRun.error;
}

TEST_F(DataPathsTest, RelativeFoldersAreTakenFromTheCurrentFolder) {
  const fs::path here = fs::current_path();
  fs::current_path(root.path());
  const DataSearch s = DataSearch::FromProcess("opt", [](const char* name) -> const char* {
    return std::string(name) == "HEARTSTRINGS_ASSETS" ? "env" : nullptr;
  });
  fs::current_path(here);
  EXPECT_EQ(s.option, root / "opt");
  EXPECT_EQ(s.environment, root / "env");
  // This test program is the executable, and it runs from the build tree it was compiled in:
  // that is how the tests find the game's data.
  EXPECT_EQ(s.executable.filename(), "hs_tests");
  const char* chosen = std::getenv("HEARTSTRINGS_ASSETS");
  if (!chosen || !*chosen) {
    EXPECT_EQ(GameDataPaths().from, "development build");
  }

  const DataSearch unset = DataSearch::FromProcess({}, [](const char*) -> const char* { return ""; });
  EXPECT_TRUE(unset.option.empty());
  EXPECT_TRUE(unset.environment.empty()) << "an empty variable is no folder";
}

struct FailureCase {
  const char* name;
  void (*spoil)(DataPathsTest&, DataSearch&);
  std::vector<std::string> says;     // every one of these in the line
  std::vector<std::string> notSays;  // none of these
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DataPathsFailure : public DataPathsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DataPathsFailure, OneLineNamesEveryPlaceTried) {
  const FailureCase& c = GetParam();
  DataSearch s = Search(installedExe);
  c.spoil(*this, s);
  const DataResolution r = ResolveDataPaths(s);
  ASSERT_FALSE(r.paths) << "chose " << r.paths->data;
  EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  std::string line = r.error;
  const std::string tree = root.path().string();
  for (size_t at; (at = line.find(tree)) != std::string::npos;) line.replace(at, tree.size(), "ROOT");
  for (const auto& want : c.says) {
    EXPECT_NE(line.find(want), std::string::npos) << "missing \"" << want << "\" in: " << line;
  }
  for (const auto& unwanted : c.notSays) {
    EXPECT_EQ(line.find(unwanted), std::string::npos) << "\"" << unwanted << "\" in: " << line;
  }
  EXPECT_NE(line.find("--assets DIR or HEARTSTRINGS_ASSETS"), std::string::npos)
      << "says what to do: " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DataPathsFailure,
    ::testing::Values(
        FailureCase{"NothingInstalled",
                    [](DataPathsTest& tree, DataSearch&) { fs::remove_all(tree.installed); },
                    {"the installed data ROOT/prefix/share/heartstrings (no such folder)",
                     "the development data ROOT/src/data (this program is not in its build tree ROOT/build)"},
                    {"--assets ROOT", "HEARTSTRINGS_ASSETS ROOT"}},
        FailureCase{
            "NothingFromTheBuildTreeEither",
            [](DataPathsTest& tree, DataSearch& search) {
              search.executable = tree.buildExe;
              fs::remove_all(tree.buildData / "audio" / "music.wav");
            },
            {"the installed data ROOT/build/share/heartstrings (no such folder)",
             "the development data ROOT/src/data (its sound clips are missing: missing audio/music.wav in "
             "ROOT/build/data; build the \"sounds\" target)"},
            {}},
        FailureCase{"ProgramUnknown",
                    [](DataPathsTest&, DataSearch& search) { search.executable.clear(); },
                    {"the installed data (this program's own file is unknown)",
                     "(this program is not in its build tree ROOT/build)"},
                    {}},
        FailureCase{"IncompleteOptionIsNotReplaced",
                    [](DataPathsTest& tree, DataSearch& search) {
                      fs::remove_all(tree.opt / "prefabs");
                      fs::remove(tree.opt / "audio" / "MainMixer.json");
                      search.option = tree.opt;
                      search.environment = tree.env;
                    },
                    {"tried --assets ROOT/opt (missing prefabs/, audio/MainMixer.json)"},
                    {"HEARTSTRINGS_ASSETS ROOT", "installed data ROOT"}},
        FailureCase{"EnvironmentNotAFolder",
                    [](DataPathsTest& tree, DataSearch& search) {
                      Touch(tree.root / "file", "");
                      search.environment = tree.root / "file";
                    },
                    {"tried HEARTSTRINGS_ASSETS ROOT/file (not a folder)"},
                    {"installed data ROOT"}},
        FailureCase{"EmptyClipIndex",
                    [](DataPathsTest& tree, DataSearch& search) {
                      Touch(tree.env / "audio" / "clips.txt", "\n");
                      search.environment = tree.env;
                    },
                    {"(its sound clips are missing: audio/clips.txt is empty)"},
                    {}},
        FailureCase{"ClipIndexLeavesItsFolder",
                    [](DataPathsTest& tree, DataSearch&) {
                      Touch(tree.root / "secret.wav", "RIFF");
                      Touch(tree.installed / "audio" / "clips.txt", "pop_1.wav\n../../../secret.wav\n");
                    },
                    {"audio/clips.txt names \"../../../secret.wav\""},
                    {}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hs
