// hs-manpage IN.md OUT NAME SECTION SUMMARY VERSION: turns our command-line document into a manual
// page, so `man heartstrings` says what docs/command-line.md says and the two never drift apart.
//
// It reads the small part of Markdown that document uses: "#" and "##" headings, paragraphs,
// code blocks indented by four spaces, "- " and "1. " lists, two-column tables, `code`, **bold** and
// [links](target). The first code block is the synopsis; text before the first "##" heading is
// the description; every "##" heading starts a section.
#include "tools/manpage/ManPage.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: hs-manpage IN.md OUT NAME SECTION SUMMARY VERSION\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "hs-manpage: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string markdown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  hs::ManPageInfo info{argv[3], argv[4], argv[5], argv[6]};
  std::string error;
  const std::string page = hs::MarkdownToManPage(markdown, info, &error);
  if (page.empty()) {
    std::fprintf(stderr, "hs-manpage: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page;
  if (!out.flush()) {
    std::fprintf(stderr, "hs-manpage: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
