#include "tools/manpage/ManPage.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace hs {

namespace {

/// Escapes roff's special characters in plain text. Inside code every hyphen is a minus sign, so
/// that options copied from the page work; in prose a hyphen stays a hyphen.
std::string Escape(const std::string& s, bool code) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // troff reads bytes, not UTF-8: a character beyond ASCII becomes its \[uXXXX] escape, and
      // a broken sequence a question mark.
      const unsigned char lead = static_cast<unsigned char>(c);
      const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      unsigned long point = lead & (0x3Fu >> extra);
      bool valid = extra > 0 && i + extra < s.size();
      for (size_t k = 1; valid && k <= extra; ++k) {
        const unsigned char next = static_cast<unsigned char>(s[i + k]);
        valid = (next & 0xC0u) == 0x80u;
        point = (point << 6) | (next & 0x3Fu);
      }
      if (!valid || point < 0x80) {
        out += '?';
        continue;
      }
      char hex[32];
      std::snprintf(hex, sizeof hex, "\\[u%04lX]", point);
      out += hex;
      i += extra;
      continue;
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && code) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

/// A control character at the start of an output line would be read as a request.
std::string GuardLine(const std::string& line) {
  if (!line.empty() && (line[0] == '.' || line[0] == '\'')) return "\\&" + line;
  return line;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

/// The cells of a table row "| a | b |".
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string t = Trim(row);
  if (!t.empty() && t.front() == '|') t.erase(0, 1);
  if (!t.empty() && t.back() == '|') t.pop_back();
  std::string cell;
  bool inCode = false;
  for (char c : t) {
    if (c == '`') inCode = !inCode;
    if (c == '|' && !inCode) {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(Trim(cell));
  return cells;
}

/// The length of a list item's marker ("- " or "12. ") at the start of `line`, or 0.
size_t ListMarker(const std::string& line) {
  if (StartsWith(line, "- ")) return 2;
  size_t digits = 0;
  while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
  if (digits > 0 && digits + 1 < line.size() && line[digits] == '.' && line[digits + 1] == ' ')
    return digits + 2;
  return 0;
}

bool IsSeparatorRow(const std::string& row) {
  for (char c : row) {
    if (c != '|' && c != '-' && c != ':' && c != ' ') return false;
  }
  return true;
}

}  // namespace

std::string InlineToRoff(const std::string& text, std::string* error) {
  std::string out;
  size_t i = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = why + " in \"" + text + "\"";
    return std::string();
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '`') {
      const size_t end = text.find('`', i + 1);
      if (end == std::string::npos) return fail("an unclosed `code` span");
      out += "\\fB" + Escape(text.substr(i + 1, end - i - 1), true) + "\\fR";
      i = end + 1;
    } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("**", i + 2);
      if (end == std::string::npos) return fail("an unclosed **bold** span");
      out += "\\fB" + Escape(text.substr(i + 2, end - i - 2), false) + "\\fR";
      i = end + 2;
    } else if (c == '[') {
      const size_t close = text.find("](", i + 1);
      const size_t end = close == std::string::npos ? close : text.find(')', close + 2);
      if (end == std::string::npos) {
        out += Escape("[", false);
        ++i;
        continue;
      }
      std::string inner = InlineToRoff(text.substr(i + 1, close - i - 1), error);
      out += inner;
      i = end + 1;
    } else {
      // A run of plain text, escaped whole so that a character of several bytes stays one.
      const size_t end = text.find_first_of("`*[", i + 1);
      const size_t stop = end == std::string::npos ? text.size() : end;
      out += Escape(text.substr(i, stop - i), false);
      i = stop;
    }
  }
  return out;
}

std::string MarkdownToManPage(const std::string& markdown, const ManPageInfo& info, std::string* error) {
  std::vector<std::string> lines;
  {
    std::istringstream in(markdown);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  std::ostringstream page;
  page << ".TH " << Upper(info.name) << " " << info.section << " \"\" \"" << info.name << " " << info.version
       << "\" \"Games\"\n";
  page << ".SH NAME\n" << info.name << " \\- " << Escape(info.summary, false) << "\n";

  bool haveSynopsis = false;
  bool inSection = false;  // inside a "##" section (else before the first one)
  bool saidDescription = false;
  std::string err;
  auto inlineText = [&](const std::string& text) {
    std::string r = InlineToRoff(text, &err);
    return r;
  };
  auto enterBody = [&] {
    if (!inSection && !saidDescription) {
      page << ".SH DESCRIPTION\n";
      saidDescription = true;
    }
  };

  size_t i = 0;
  while (i < lines.size() && err.empty()) {
    const std::string& line = lines[i];
    if (Trim(line).empty()) {
      ++i;
      continue;
    }
    if (StartsWith(line, "    ")) {
      // A code block: every following line indented by four, blank lines inside it kept.
      std::vector<std::string> block;
      while (i < lines.size() && (StartsWith(lines[i], "    ") || Trim(lines[i]).empty())) {
        block.push_back(lines[i].size() >= 4 ? lines[i].substr(4) : "");
        ++i;
      }
      while (!block.empty() && Trim(block.back()).empty()) block.pop_back();
      if (!haveSynopsis && !inSection) {
        page << ".SH SYNOPSIS\n";
        haveSynopsis = true;
      } else {
        enterBody();
      }
      page << ".PP\n.RS 4\n.nf\n";
      for (const auto& b : block) page << GuardLine(Escape(b, true)) << "\n";
      page << ".fi\n.RE\n";
      continue;
    }
    if (StartsWith(line, "# ")) {  // the document's title: the page has its own header
      ++i;
      continue;
    }
    if (StartsWith(line, "## ") || StartsWith(line, "### ")) {
      const bool sub = StartsWith(line, "### ");
      const std::string title = Trim(line.substr(sub ? 4 : 3));
      page << (sub ? ".SS " : ".SH ") << "\"" << Escape(sub ? title : Upper(title), false) << "\"\n";
      inSection = true;
      ++i;
      continue;
    }
    enterBody();
    if (StartsWith(Trim(line), "|")) {
      // A table of two columns: the first is a term, the second what it means. The header row
      // (the one above the |---| row) names the columns and is left out.
      std::vector<std::string> rows;
      while (i < lines.size() && StartsWith(Trim(lines[i]), "|")) rows.push_back(lines[i++]);
      for (size_t r = 0; r < rows.size() && err.empty(); ++r) {
        if (IsSeparatorRow(rows[r])) continue;
        if (r + 1 < rows.size() && IsSeparatorRow(rows[r + 1])) continue;  // the header
        const auto cells = Cells(rows[r]);
        page << ".TP\n" << GuardLine(inlineText(cells[0])) << "\n";
        std::string rest;
        for (size_t k = 1; k < cells.size(); ++k) rest += (k > 1 ? " " : "") + cells[k];
        page << GuardLine(inlineText(rest)) << "\n";
      }
      continue;
    }
    if (ListMarker(line) > 0) {
      // "- " items get a bullet, "1. " items their number; indented lines continue an item.
      for (size_t marker; i < lines.size() && (marker = ListMarker(lines[i])) > 0 && err.empty();) {
        const std::string tag = lines[i][0] == '-' ? "\\(bu" : lines[i].substr(0, marker - 1);
        std::string item = lines[i++].substr(marker);
        while (i < lines.size() && StartsWith(lines[i], "  ") && !StartsWith(lines[i], "    ") &&
               !Trim(lines[i]).empty()) {
          item += " " + Trim(lines[i++]);
        }
        page << ".IP " << tag << " 4\n" << GuardLine(inlineText(Trim(item))) << "\n";
      }
      continue;
    }
    // A paragraph: lines up to a blank one or the start of another block.
    page << ".PP\n";
    while (i < lines.size() && !Trim(lines[i]).empty() && !StartsWith(lines[i], "    ") &&
           !StartsWith(lines[i], "#") && !StartsWith(Trim(lines[i]), "|") && ListMarker(lines[i]) == 0 &&
           err.empty()) {
      page << GuardLine(inlineText(Trim(lines[i++]))) << "\n";
    }
  }
  if (!err.empty()) {
    if (error) *error = err;
    return "";
  }
  if (!haveSynopsis) {
    if (error) *error = "no synopsis (an indented code block before the first \"##\" heading)";
    return "";
  }
  return page.str();
}

}  // namespace hs
