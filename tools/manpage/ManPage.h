// Markdown to manual page (roff with the man macros), for the small part of Markdown our
// command-line document uses. See main.cpp for the layout it expects.
#pragma once

#include <string>

namespace hs {

/// What the page's header and NAME section say.
struct ManPageInfo {
  std::string name;     ///< "heartstrings"
  std::string section;  ///< "6" (games)
  std::string summary;  ///< the one line after the name in NAME
  std::string version;  ///< shown in the page footer
};

/// The page, or "" with `error` saying why (no synopsis, an unclosed `code` span …).
std::string MarkdownToManPage(const std::string& markdown, const ManPageInfo& info, std::string* error);

/// One line of Markdown text with `code`, **bold** and [links](x) as roff, special characters
/// escaped; "" with `error` set when a span is not closed.
std::string InlineToRoff(const std::string& text, std::string* error);

}  // namespace hs
