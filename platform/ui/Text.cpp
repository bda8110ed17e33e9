/*
 * Draws a label as one texture holding all its lines, kept in the art cache under a key.
 * DrawGraphic picks a pixel size, opens the face for the text, and lays out and renders lines when
 * the cache has no texture for that key. Both the best-fit search and the final rendering go
 * through LayOut and BreakLines, so they measure alike. Glyphs are rendered in white and the
 * colour is applied to the quad, so a tint or fade reuses the texture. Measuring is done in
 * picture pixels, and the result is converted back to local units for placing.
 */
#include "platform/ui/Text.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SdlLibrary.h"
#include "platform/ui/FontLibraries.h"
#include "platform/ui/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace hs {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Inherit<Graphic>();
  t.Field("text", &Text::text);
  t.Field("font", &Text::font);
  t.Field("fontSize", &Text::fontSize);
  t.Field("fontStyle", &Text::fontStyle);
  t.Field("alignment", &Text::alignment);
  t.Field("lineSpacing", &Text::lineSpacing);
  t.Field("horizontalOverflow", &Text::horizontalOverflow);
  t.Field("verticalOverflow", &Text::verticalOverflow);
  t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
  t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
  t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
  t.Method("SetText", &Text::SetText);
}

namespace {

// Length in bytes of the UTF-8 sequence starting with `lead` (1 for stray bytes).
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xe) return 3;
  if ((lead >> 3) == 0x1e) return 4;
  return 1;
}

// The caller caps n at the bytes left, which keeps the reads inside the string. The bytes E4 B8 AD
// give 0x4000 + 0xE00 + 0x2D = 0x4E2D.
char32_t Decode(const std::string& s, size_t i, size_t n) {
  const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
  switch (n) {
    case 2:
      return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
    case 3:
      return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
    default:
      return b(0);
  }
}

// Scripts written without spaces between words: a line may break between any two characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2e80 && c <= 0x9fff) ||  // CJK radicals, kana, ideographs, CJK punctuation
         (c >= 0xac00 && c <= 0xd7af) ||  // Hangul syllables
         (c >= 0xf900 && c <= 0xfaff) ||  // compatibility ideographs
         (c >= 0xff00 && c <= 0xffef) ||  // full-width forms
         (c >= 0x20000 && c <= 0x2fa1f);  // rare ideographs
}

int Width(TTF_Font* font, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  // A failed measurement counts as zero width, so the text is taken to fit.
  if (Ttf()->SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

struct Block {
  std::vector<std::string> lines;
  int width = 0;
  int height = 0;
  int lineSkip = 0;
};

Block LayOut(TTF_Font* font, const std::string& text, int wrapPixels, float lineSpacing) {
  Block b;
  b.lines = Text::BreakLines(font, text, wrapPixels);
  // At least 1, because DrawGraphic divides by it when dropping lines.
  b.lineSkip = std::max(1, static_cast<int>(std::lround(Ttf()->FontLineSkip(font) * lineSpacing)));
  for (const auto& l : b.lines) b.width = std::max(b.width, Width(font, l));
  // The last line counts with its full height: three lines with a skip of 20 and a font height of
  // 24 make 64.
  b.height =
      b.lines.empty() ? 0 : b.lineSkip * static_cast<int>(b.lines.size() - 1) + Ttf()->FontHeight(font);
  return b;
}

int TtfStyle(FontStyle s) {
  switch (s) {
    case FontStyle::Bold:
      return TTF_STYLE_BOLD;
    case FontStyle::Italic:
      return TTF_STYLE_ITALIC;
    case FontStyle::BoldAndItalic:
      return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
    default:
      return TTF_STYLE_NORMAL;
  }
}

// Faces are shared by every label of that font and size: set the style only while measuring and
// drawing, and put it back.
class StyleScope {
 public:
  // The old style is read in the initializer list, before the body replaces it. Bold and italic
  // can change widths, so measuring needs the style as much as drawing does.
  StyleScope(TTF_Font* f, FontStyle s) : font_(f), saved_(Ttf()->GetFontStyle(f)) {
    Ttf()->SetFontStyle(f, TtfStyle(s));
  }
  ~StyleScope() { Ttf()->SetFontStyle(font_, saved_); }
  StyleScope(const StyleScope&) = delete;
  StyleScope& operator=(const StyleScope&) = delete;

 private:
  TTF_Font* font_;
  int saved_;
};

}  // namespace

// Splits at line breaks, then packs pieces greedily into lines. Empty text gives one empty line,
// and a final line break adds an empty last line. Without a font or with wrapPixels at 0 or below,
// paragraphs are not wrapped.
std::vector<std::string> Text::BreakLines(TTF_Font* font, const std::string& text, int wrapPixels) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    start = end + 1;
    if (wrapPixels <= 0 || !font) {
      lines.push_back(paragraph);
      if (end == text.size()) break;
      continue;
    }
    // Pieces that stay together: a word with its trailing spaces, or one character of a script
    // that breaks anywhere.
    std::vector<std::string> pieces;
    std::string piece;
    bool inSpaces = false;
    for (size_t i = 0; i < paragraph.size();) {
      const size_t n =
          std::min(SequenceLength(static_cast<unsigned char>(paragraph[i])), paragraph.size() - i);
      const char32_t c = Decode(paragraph, i, n);
      const std::string ch = paragraph.substr(i, n);
      i += n;
      if (c == ' ' || c == '\t') {
        piece += ch;
        inSpaces = true;
        continue;
      }
      // A piece ends at the first character after spaces and on both sides of a character that
      // breaks anywhere: "ab cd中" becomes "ab ", "cd" and "中".
      if (inSpaces || BreaksAnywhere(c)) {
        if (!piece.empty()) pieces.push_back(piece);
        piece.clear();
        inSpaces = false;
      }
      piece += ch;
      if (BreaksAnywhere(c)) {
        pieces.push_back(piece);
        piece.clear();
      }
    }
    if (!piece.empty()) pieces.push_back(piece);

    std::string line;
    for (const std::string& p : pieces) {
      // Trailing spaces are left out of the measurement, so they never push a fitting word to the
      // next line.
      if (Width(font, TrimRight(line + p)) <= wrapPixels) {
        line += p;
        continue;
      }
      if (!line.empty()) {
        lines.push_back(TrimRight(line));
        line.clear();
      }
      if (Width(font, TrimRight(p)) <= wrapPixels) {
        line = p;
        continue;
      }
      // A word wider than the whole line: break it between characters.
      for (size_t i = 0; i < p.size();) {
        const size_t n = std::min(SequenceLength(static_cast<unsigned char>(p[i])), p.size() - i);
        const std::string ch = p.substr(i, n);
        i += n;
        // The check for an empty line lets one character through even if it is wider than the
        // limit. What remains in line after the loop can still take the next piece.
        if (!line.empty() && Width(font, TrimRight(line + ch)) > wrapPixels) {
          lines.push_back(TrimRight(line));
          line.clear();
        }
        line += ch;
      }
    }
    lines.push_back(TrimRight(line));
    if (end == text.size()) break;
  }
  return lines;
}

void Text::DrawGraphic(RenderDevice& device, const UiSpace& space, float alpha) {
  // Cleared first, so a label that returns early reports no drawn size.
  lastPixels_ = {};
  Color c = color * stateTint();
  c.a *= alpha;
  if (c.a <= 0.0f || text.empty() || device.drawsNothing()) return;
  const UiRect r = rect();
  const Vec2 ppu = PixelsPerUnit(space);
  if (ppu.x <= 1e-4f || ppu.y <= 1e-4f) return;
  // Kept at 1 or more, because BreakLines takes 0 as no wrapping.
  const int wrap =
      horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(1, static_cast<int>(r.width * ppu.x)) : 0;
  const auto pixelSize = [&](int size) { return std::max(1, static_cast<int>(std::lround(size * ppu.y))); };

  int size = fontSize;
  if (resizeTextForBestFit) {
    // The largest size between the limits whose block fits the rectangle.
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    // Starts at the minimum, which is used if nothing fits. The binary search assumes that a size
    // larger than a failing one fails too: between 10 and 40 it tries 25, and if that fits goes on
    // with 33.
    size = lo;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      TTF_Font* f = OpenFontForText(font, pixelSize(mid), text);
      if (!f) break;
      StyleScope style(f, fontStyle);
      const Block b = LayOut(f, text, wrap, lineSpacing);
      if (b.width <= r.width * ppu.x + 0.5f && b.height <= r.height * ppu.y + 0.5f) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  lastSize_ = size;
  const int px = pixelSize(size);
  TTF_Font* f = OpenFontForText(font, px, text);
  if (!f) return;

  // The alignment value counts row by row; 5 gives row 1 and column 2, middle right.
  const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
  const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
  // Holds what changes the rendered pixels, so a new setting that affects them must be added here.
  // Colour and row are absent because they matter only when the quad is placed; the height counts
  // only when truncating.
  const std::string key =
      Cat("text|", font, '|', px, '|', static_cast<int>(fontStyle), '|', wrap, '|', column, '|', lineSpacing,
          '|', verticalOverflow == VerticalWrapMode::Truncate ? r.height * ppu.y : -1.0f, '|', text);
  SDL_Texture* texture = device.art().Keyed(key);
  int tw = 0, th = 0;
  if (!texture) {
    StyleScope style(f, fontStyle);
    Block b = LayOut(f, text, wrap, lineSpacing);
    if (verticalOverflow == VerticalWrapMode::Truncate && b.lines.size() > 1) {
      // Lines below the rectangle are dropped; the first line always shows.
      const float room = r.height * ppu.y - Ttf()->FontHeight(f);
      // With a height of 70, a font height of 24 and a skip of 20, room is 46 and three lines fit.
      // Negative room is handled before the cast to an unsigned type.
      const size_t fit = room < 0 ? 1 : static_cast<size_t>(room / b.lineSkip) + 1;
      if (fit < b.lines.size()) {
        b.lines.resize(fit);
        // The widest line may be among those dropped, and centre and right alignment depend on the
        // width.
        b.width = 0;
        for (const auto& l : b.lines) b.width = std::max(b.width, Width(f, l));
        b.height = b.lineSkip * static_cast<int>(b.lines.size() - 1) + Ttf()->FontHeight(f);
      }
    }
    if (b.width <= 0 || b.height <= 0) return;
    SDL_Surface* block = Sdl().CreateRGBSurfaceWithFormat(0, b.width, b.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!block) return;
    // Transparent but white, so linear filtering does not mix dark colour into the glyph edges.
    Sdl().FillRect(block, nullptr, Sdl().MapRGBA(block->format, 255, 255, 255, 0));
    for (size_t i = 0; i < b.lines.size(); ++i) {
      // The row stays blank, since the vertical position comes from the line's index.
      if (b.lines[i].empty()) continue;
      SDL_Surface* line = Ttf()->RenderUTF8_Blended(f, b.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
      if (!line) continue;
      // Copies the glyphs' alpha as it is instead of blending it into the transparent block.
      Sdl().SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
      const int lw = line->w;
      const int x = column == 0 ? 0 : (column == 1 ? (b.width - lw) / 2 : b.width - lw);
      SDL_Rect dst{x, static_cast<int>(i) * b.lineSkip, lw, line->h};
      Sdl().UpperBlit(line, nullptr, block, &dst);
      Sdl().FreeSurface(line);
    }
    texture = Sdl().CreateTextureFromSurface(device.sdl(), block);
    Sdl().FreeSurface(block);
    if (!texture) return;
    Sdl().SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Sdl().SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    device.art().PutKeyed(key, texture);
  }
  // The size is read from the texture because nothing was laid out when it came from the cache.
  Sdl().QueryTexture(texture, nullptr, nullptr, &tw, &th);
  lastPixels_ = {static_cast<float>(tw), static_cast<float>(th)};
  const float w = tw / ppu.x, hh = th / ppu.y;
  const float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w);
  // For a middle row with r.y = -50, height 100 and hh = 40, top is 20 and the block reaches down
  // to -20.
  const float top = row == 0 ? r.y + r.height : (row == 1 ? r.y + (r.height + hh) * 0.5f : r.y + hh);
  const Vec2 corners[4] = {LocalToPixel(space, {x, top - hh}), LocalToPixel(space, {x + w, top - hh}),
                           LocalToPixel(space, {x + w, top}), LocalToPixel(space, {x, top})};
  device.DrawQuad(texture, corners, c);
}

}  // namespace hs
