// Fonts for interface text. A label names its font by a role ("default", "Arial.ttf"), by a family
// name or by a font file; this module finds the file through fontconfig, opens it with SDL2_ttf at a
// pixel size and keeps it open, and tells which characters of a text a font cannot draw (so the
// string table can be checked against the fonts that will really show it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace hs {

/// Role of the font for labels in English (DejaVu Sans).
inline constexpr std::string_view kDefaultFontRole = "default";
/// Role of the built-in font that draws every other offered script: Latin with Vietnamese and Turkish
/// letters, Cyrillic, Chinese, Japanese, Korean (WenQuanYi Micro Hei).
inline constexpr std::string_view kBuiltinFontRole = "Arial.ttf";

/// One face of a font file (collections such as .ttc hold several faces).
struct FontFile {
  std::string path;    ///< empty when no font could be found at all
  int index = 0;       ///< face inside the file
  std::string family;  ///< family name of the face that was found
  bool exact = false;  ///< true when the wanted family itself was found, false for a stand-in
};

/// Asks fontconfig for a family; when it is not installed, returns the closest installed font
/// (exact false), preferring one that covers lang (an RFC 3066 tag such as "zh-cn") when given.
FontFile FindFontFamily(std::string_view family, std::string_view lang = {});

/// The face that serves a role, a family name or an existing font file path; resolved once and
/// remembered. A role or family that is not installed falls back to any installed font, logged once.
const FontFile& ResolveFont(std::string_view name);

/// The font for name at a pixel height, opened once per file, face and size and kept open.
/// nullptr when no font can be opened (logged once per name and size).
TTF_Font* OpenFont(std::string_view name, int pixelSize);

/// The face a label of this text is drawn in. The built-in role sets text that its Latin face (DejaVu
/// Sans: Latin with Vietnamese and Turkish letters, Cyrillic) draws whole in that face, and only other
/// text (Chinese, Japanese, Korean) in the CJK face: the CJK face's apostrophes, quotes and dashes
/// are full-width, which tears gaps into French or Italian words. Any other name: OpenFont.
TTF_Font* OpenFontForText(std::string_view name, int pixelSize, std::string_view text);

/// Code points of utf8 that font has no glyph for, each once, in order of first appearance.
/// Control characters (line breaks, tabs) are layout, not glyphs, and are never reported; malformed
/// UTF-8 is reported as U+FFFD. A null font reports every code point.
std::vector<char32_t> MissingGlyphs(TTF_Font* font, std::string_view utf8);

/// Decodes UTF-8 into code points; each malformed sequence becomes one U+FFFD.
std::vector<char32_t> Utf8ToCodePoints(std::string_view utf8);

/// Closes every cached font and forgets resolved files (at shutdown, and between tests).
void CloseFonts();
/// Starts loading fontconfig's configuration on a worker thread, so that the first font asked for
/// does not wait for all of it (the game calls this as it starts).
void PrepareFonts();

}  // namespace hs
