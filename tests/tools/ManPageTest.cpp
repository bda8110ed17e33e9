// The manual page made from docs/command-line.md: what roff would misread is escaped, and a
// document the converter cannot read is refused rather than turned into a broken page.
#include "tools/manpage/ManPage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hs {
namespace {

// The page test finds these again in its output: the name in capitals, the section 6 and the
// version in the .TH line, and the short description after the name under NAME.
const ManPageInfo kInfo{"heartstrings", "6", "a puzzle game", "1.2.3"};

// One span of Markdown and the roff expected for it. The name becomes part of the test's name, so
// it may hold just letters, digits and underscores.
struct InlineCase {
  const char* name;
  const char* markdown;
  const char* roff;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of InlineCase. Failures
// then show the case name instead of the struct's raw contents.
void PrintTo(const InlineCase& c, std::ostream* os) { *os << c.name; }

class ManPageInline : public ::testing::TestWithParam<InlineCase> {};

TEST_P(ManPageInline, WritesWhatRoffShows) {
  std::string error;
  EXPECT_EQ(InlineToRoff(GetParam().markdown, &error), GetParam().roff) << error;
}

// Hyphens become \- in code spans and stay plain in prose, while a backslash becomes \e in both.
// Characters beyond ASCII are written as code points of at least four hex digits: the bytes C3 A9
// are U+00E9, giving \[u00E9]. In BrokenUtf8, E2 announces three bytes but a space follows the
// second, so each stray byte turns into a question mark and the space survives.
INSTANTIATE_TEST_SUITE_P(
    Spans, ManPageInline,
    ::testing::Values(
        InlineCase{"CodeIsBoldWithMinusSigns", "run `--seconds 3` now", "run \\fB\\-\\-seconds 3\\fR now"},
        InlineCase{"ProseKeepsItsHyphens", "a well-known stand-alone level",
                   "a well-known stand-alone level"},
        InlineCase{"BackslashIsEscaped", "a \\ b and `c\\d`", "a \\e b and \\fBc\\ed\\fR"},
        InlineCase{"Bold", "**never** twice", "\\fBnever\\fR twice"},
        InlineCase{"LinksKeepTheirText", "see [the log](event-log.md).", "see the log."},
        InlineCase{"LoneBracketStays", "a [b c", "a [b c"},
        InlineCase{"BeyondAscii", "sounds \xE2\x80\xA6 and caf\xC3\xA9", "sounds \\[u2026] and caf\\[u00E9]"},
        InlineCase{"BrokenUtf8", "a\xE2\x80 b", "a?? b"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ManPage, SectionsFollowTheDocument) {
  // The indented block ahead of the first ## heading becomes the synopsis and the paragraph after
  // it the description. Later headings become sections of their own. Two lines start with a dot,
  // which roff would take for a request, so the page must put \& before them.
  const std::string doc =
      "# Command line\n\n"
      "    heartstrings [options]\n\n"
      "What it is.\n\n"
      "## Options\n\n"
      "| option | meaning |\n|---|---|\n| `--fps N` | frames a second |\n\n"
      "## Data folder\n\n"
      "1. first\n   continued\n2. second\n- a dot\n\n"
      ".dotted line starts a paragraph\n\n"
      "    .not a request\n";
  std::string error;
  const std::string page = MarkdownToManPage(doc, kInfo, &error);
  ASSERT_FALSE(page.empty()) << error;
  const char* expected[] = {
      ".TH HEARTSTRINGS 6 \"\" \"heartstrings 1.2.3\" \"Games\"\n",
      ".SH NAME\nheartstrings \\- a puzzle game\n",
      ".SH SYNOPSIS\n.PP\n.RS 4\n.nf\nheartstrings [options]\n.fi\n.RE\n",
      ".SH DESCRIPTION\n.PP\nWhat it is.\n",
      ".SH \"OPTIONS\"\n.TP\n\\fB\\-\\-fps N\\fR\nframes a second\n",
      ".SH \"DATA FOLDER\"\n.IP 1. 4\nfirst continued\n.IP 2. 4\nsecond\n.IP \\(bu 4\na dot\n",
      ".PP\n\\&.dotted line starts a paragraph\n",
      ".nf\n\\&.not a request\n.fi\n",
  };
  // Moves past each match, so the parts must appear in this order without overlapping; text
  // between them is not checked.
  size_t at = 0;
  for (const char* part : expected) {
    const size_t found = page.find(part, at);
    // Must stop the test here, since a position computed from npos would make the later searches
    // meaningless.
    ASSERT_NE(found, std::string::npos) << "missing, in order:\n" << part << "\nin:\n" << page;
    at = found + std::string(part).size();
  }
  EXPECT_EQ(page.find("option | meaning"), std::string::npos) << "the table's header row is left out";
}

TEST(ManPage, RefusesWhatItCannotRead) {
  struct Case {
    const char* doc;
    const char* error;
  };
  // The last three documents start with an indented synopsis, so the unclosed span is the reason
  // for refusal. One of them has it inside a table row, so errors must come through from there as
  // well as from paragraphs.
  const Case cases[] = {
      {"# Title\n\nNo synopsis here.\n", "no synopsis"},
      {"    prog\n\nan `unclosed span\n", "an unclosed `code` span"},
      {"    prog\n\n| `a | b |\n", "an unclosed `code` span"},
      {"    prog\n\n**never closed\n", "an unclosed **bold** span"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    std::string error;
    // A refusal gives an empty page plus a message, so a caller can tell it from a finished page
    // by the result alone.
    EXPECT_EQ(MarkdownToManPage(c.doc, kInfo, &error), "");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace hs
