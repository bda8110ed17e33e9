/*
 * Checks how TextResources turns a bare name into the text of a file in the resources folder below
 * its root, and which names it refuses. The root is shared by the whole process, so the fixture
 * points it at a temporary folder for each test and puts the old one back. Captured log lines show
 * that failed loads are reported and successful ones stay quiet.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/TextResources.h"
#include "tests/storage/StorageTestSupport.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

class TextResourcesTest : public ::testing::Test {
 protected:
  // The old root must be read before SetRoot replaces it. The resources folder is created here
  // because Write opens files but makes no folders.
  void SetUp() override {
    savedRoot_ = TextResources::Root();
    fs::create_directories(root_ / "resources");
    TextResources::SetRoot(root_.path());
  }
  // Runs before root_ is destroyed, so the shared root does not keep naming a deleted folder.
  void TearDown() override { TextResources::SetRoot(savedRoot_); }

  void Write(const std::string& file, const std::string& text) {
    test::WriteFile(root_ / "resources" / file, text);
  }

  test::TempDir root_;
  test::LogCapture log_;
  fs::path savedRoot_;
};

TEST_F(TextResourcesTest, LoadsJsonBeforeTxt) {
  // Both extensions exist for this name and the .json text must win; levels has just a .txt, which
  // is the fallback.
  Write("localisation.json", R"({"EN":{}})");
  Write("localisation.txt", "plain");
  Write("levels.txt", "{\"Levels\":{}}\n");
  // The three bytes of a UTF-8 byte order mark come first; Load drops them and returns the two
  // braces.
  Write("bom.json", "\xEF\xBB\xBF{}");
  EXPECT_EQ(TextResources::Load("localisation"), std::optional<std::string>(R"({"EN":{}})"));
  EXPECT_EQ(TextResources::Load("levels"), std::optional<std::string>("{\"Levels\":{}}\n"));
  EXPECT_EQ(TextResources::Load("bom"), std::optional<std::string>("{}"));
  EXPECT_TRUE(log_.Lines("RESOURCES:").empty());
}

TEST_F(TextResourcesTest, MissingResourceLogsOneLineNamingIt) {
  EXPECT_EQ(TextResources::Load("levels"), std::nullopt);
  const auto lines = log_.Lines("RESOURCES:");
  ASSERT_EQ(lines.size(), 1u);
  // The line names the .json path, the first choice, although .txt would also have done.
  EXPECT_NE(lines[0].find((root_ / "resources" / "levels.json").string()), std::string::npos) << lines[0];
}

// Names come from scene data and remote documents: none may reach outside data/resources.
TEST_F(TextResourcesTest, RejectsNamesThatLeaveTheFolder) {
  // Targets that exist, so a rejected name cannot pass by merely failing to find its file.
  test::WriteFile(root_ / "secret.json", "outside");
  fs::create_directories(root_ / "resources" / "sub");
  Write("sub/inner.json", "nested");
  // The last name needs its explicit length: 6 + 1 + 6 + 6 = 19 characters. Without it the string
  // would end at the zero byte and become "levels", a valid name.
  const std::vector<std::string> names = {
      "../secret",
      "..",
      ".",
      "",
      "sub/inner",
      "sub\\inner",
      (root_ / "secret").string(),
      "/etc/passwd",
      "..\\secret",
      std::string("levels\0../../secret", 19),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The capture keeps lines from earlier names, so each pass compares with the count before it.
    const size_t before = log_.Lines("RESOURCES:").size();
    EXPECT_FALSE(TextResources::IsValidName(name));
    EXPECT_EQ(TextResources::Load(name), std::nullopt);
    EXPECT_EQ(log_.Lines("RESOURCES:").size(), before + 1);
  }
  // A dot inside a name is fine; "." and ".." on their own are not.
  for (const char* name : {"localisation", "levels", "a.b", "Level_1_3"}) {
    EXPECT_TRUE(TextResources::IsValidName(name)) << name;
  }
}

}  // namespace
}  // namespace hs
