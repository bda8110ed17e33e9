/*
 * Resolves font roles, family names and file paths, opens faces by size, and lists the characters
 * a face lacks, comparing each result with an expected file, pointer or code point list. Names go
 * through ResolveFont to a FontFile and through OpenFont to a face. An EventRecorder has to exist
 * before the call it observes, because complaints are counted from its "log" events. The fixture
 * closes all fonts around each test, and the last suite reuses it with one library made to look
 * absent.
 */
#include "platform/ui/Fonts.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/ui/FontLibraries.h"
#include "tests/MissingLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace hs {
namespace {

class FontsTest : public ::testing::Test {
 protected:
  // Turning off stderr output keeps expected complaints out of the test run's text; the recorders
  // still receive them.
  void SetUp() override {
    SetLogToStderr(false);
    CloseFonts();
  }
  void TearDown() override {
    CloseFonts();
    SetLogToStderr(true);
  }
};

TEST_F(FontsTest, RolesResolveToTheirFamiliesWithoutComplaint) {
  EventRecorder recorder;
  const FontFile& english = ResolveFont(kDefaultFontRole);
  EXPECT_TRUE(english.exact);
  EXPECT_EQ(english.family, "DejaVu Sans");
  EXPECT_EQ(std::filesystem::path(english.path).filename(), "DejaVuSans.ttf");

  const FontFile& builtin = ResolveFont(kBuiltinFontRole);
  EXPECT_TRUE(builtin.exact);
  EXPECT_EQ(builtin.family, "WenQuanYi Micro Hei");
  EXPECT_EQ(builtin.path, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  // Face 1 of the collection is the monospaced cut; labels want the proportional one.
  EXPECT_EQ(builtin.index, 0);
  EXPECT_TRUE(recorder.OfKind("log").empty());
}

TEST_F(FontsTest, MissingFamilyFallsBackToAnInstalledFontWithOneLogLine) {
  EventRecorder recorder;
  const FontFile& first = ResolveFont("No Such Family Heartstrings");
  EXPECT_FALSE(first.exact);
  EXPECT_FALSE(first.path.empty());
  EXPECT_TRUE(std::filesystem::exists(first.path));
  const FontFile& again = ResolveFont("No Such Family Heartstrings");
  // Comparing addresses shows that both lookups return the same stored entry, fallback included,
  // not two equal copies.
  EXPECT_EQ(&first, &again);
  ASSERT_EQ(recorder.OfKind("log").size(), 1u);
  const std::string line = recorder.OfKind("log")[0]["msg"];
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(line.rfind("FONTS: ", 0), 0u) << line;
  EXPECT_NE(line.find("No Such Family Heartstrings"), std::string::npos) << line;
  EXPECT_NE(OpenFont("No Such Family Heartstrings", 20), nullptr);
}

TEST_F(FontsTest, FontFilesAreUsedDirectlyAndMissingFilesFallBack) {
  const FontFile& file = ResolveFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_TRUE(file.exact);
  EXPECT_EQ(file.path, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Created after the successful lookup, so the count below belongs to the missing path alone.
  EventRecorder recorder;
  const FontFile& missing = ResolveFont("/nowhere/Missing.ttf");
  EXPECT_FALSE(missing.exact);
  EXPECT_FALSE(missing.path.empty());
  EXPECT_EQ(recorder.OfKind("log").size(), 1u);
}

TEST_F(FontsTest, OpenFontKeepsOneFacePerFileAndSize) {
  TTF_Font* small = OpenFont(kDefaultFontRole, 16);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(OpenFont(kDefaultFontRole, 16), small);
  EXPECT_EQ(OpenFont("DejaVu Sans", 16), small);  // same file, same face, same size
  EXPECT_NE(OpenFont(kDefaultFontRole, 32), small);
  EXPECT_NE(OpenFont(kBuiltinFontRole, 16), small);
  EXPECT_EQ(OpenFont(kDefaultFontRole, 0), nullptr);
}

TEST_F(FontsTest, MissingGlyphsNamesWhatAFontCannotDraw) {
  TTF_Font* latin = OpenFont(kDefaultFontRole, 24);
  TTF_Font* builtin = OpenFont(kBuiltinFontRole, 24);
  ASSERT_NE(latin, nullptr);
  ASSERT_NE(builtin, nullptr);
  struct Case {
    const char* name;
    TTF_Font* font;
    std::string text;
    std::vector<char32_t> missing;
  };
  // Missing characters come in order of first appearance, each once: "잘했어요 잘" has six characters,
  // the space is drawable and the second 잘 is a repeat, which leaves four. With a null font even
  // the space is listed.
  const std::vector<Case> cases = {
      {"latin in latin font", latin, "Well done! Ça va…", {}},
      {"hangul in latin font, each once", latin, "잘했어요 잘", {U'잘', U'했', U'어', U'요'}},
      {"kana and kanji in latin font", latin, "木へ", {U'木', U'へ'}},
      {"line breaks are layout", latin, "one\ntwo\r\n\tthree", {}},
      {"cjk in the built-in font", builtin, "心弦 こころの糸 마음의 끈", {}},
      {"vietnamese in the built-in font", builtin, "Sợi dây trái tim, đang tải…", {}},
      {"malformed utf-8", latin, "ok\xff", {0xFFFD}},
      {"null font draws nothing", nullptr, "ab a", {U'a', U'b', U' '}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissingGlyphs(c.font, c.text), c.missing) << c.name;
  }
}

TEST(Utf8Test, DecodesAndReplacesMalformedSequences) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<char32_t> points;
  };
  // Each byte of a malformed sequence gives its own U+FFFD. ED A0 80 would decode to the surrogate
  // D800 and F4 90 80 80 to 110000, one past the last code point, so they give three and four
  // replacements.
  const std::vector<Case> cases = {
      {"ascii", "Hi", {U'H', U'i'}},
      {"two, three and four bytes", "é心😀", {0xE9, 0x5FC3, 0x1F600}},
      {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"cut short", "a\xE2\x82", {U'a', 0xFFFD, 0xFFFD}},
      {"past unicode", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCodePoints(c.text), c.points) << c.name;
}

// A font library missing from the system: no font opens, labels draw no text, and the reason is
// said once for each font and size asked for, never a crash.
struct MissingFontLibraryCase {
  const char* name;
  // A function pointer, so the library object is fetched when the test runs and not while the
  // parameters are being registered.
  LazyLibraryBase& (*library)();
  const char* said;
  // Finding a file needs fontconfig but not SDL_ttf, so a path is still resolved in one case and
  // is empty in the other.
  bool filesStillFound;
};
void PrintTo(const MissingFontLibraryCase& c, std::ostream* os) { *os << c.name; }

class MissingFontLibraryTest : public FontsTest,
                               public ::testing::WithParamInterface<MissingFontLibraryCase> {};

TEST_P(MissingFontLibraryTest, NoFontOpensAndTheReasonIsSaidOnce) {
  const MissingFontLibraryCase& c = GetParam();
  // Lives until the test body ends, so the CloseFonts call at the end still runs with the library
  // absent, while TearDown runs after it is back.
  test::MissingLibrary absent(c.library());
  EventRecorder recorder;
  EXPECT_EQ(!ResolveFont(kDefaultFontRole).path.empty(), c.filesStillFound);
  EXPECT_EQ(OpenFont(kDefaultFontRole, 24), nullptr);
  EXPECT_EQ(OpenFont(kDefaultFontRole, 24), nullptr);
  EXPECT_EQ(OpenFontForText(kBuiltinFontRole, 24, "Hello"), nullptr);
  EXPECT_EQ(MissingGlyphs(nullptr, "ab").size(), 2u) << "a missing font draws nothing";
  // Counts only lines with this library's message, so other log lines do not affect the bounds.
  int said = 0;
  for (const auto& e : recorder.OfKind("log")) {
    const std::string line = e["msg"];
    if (line.find(c.said) != std::string::npos) ++said;
  }
  EXPECT_GE(said, 1);
  EXPECT_LE(said, 3) << "once for each font and size at most";
  CloseFonts();  // shuts down only what opened
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Libraries, MissingFontLibraryTest,
    ::testing::Values(MissingFontLibraryCase{"sdl_ttf", &TtfLibrary, "SDL_ttf could not be loaded", true},
                      MissingFontLibraryCase{"fontconfig", &FontconfigLibrary,
                                             "fontconfig could not be loaded", false}),
    [](const ::testing::TestParamInfo<MissingFontLibraryCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hs
