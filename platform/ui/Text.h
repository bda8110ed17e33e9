// A text label drawn with SDL2_ttf in a font found by role, family or file (platform/ui/Fonts.h):
// aligned in the element's rectangle, wrapped at its width (between words, and between any two
// Chinese, Japanese or Korean characters), optionally shrunk to fit. Glyphs are drawn at the
// pixel size the label has on screen, so text stays sharp at every scale.
#pragma once

#include "platform/ui/Graphic.h"

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace hs {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text final : public Graphic {
 public:
  std::string text;
  /// A font role ("default", "Arial.ttf"), a family name or a font file.
  std::string font = "default";
  /// Canvas units.
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  /// Shrinks (or grows) the size between the two limits to the largest that fits the rectangle.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  static void Reflect(TypeBuilder<Text>& t);

  void SetText(std::string value) { text = std::move(value); }
  void SetFont(std::string value) { font = std::move(value); }
  void SetFontSize(int size) { fontSize = size; }
  void SetAlignment(TextAnchor a) { alignment = a; }

  /// The lines the text breaks into at a pixel size and width (0: no width limit); for tests.
  static std::vector<std::string> BreakLines(TTF_Font* font, const std::string& text, int wrapPixels);
  /// The font size in canvas units that the last draw used (best fit's choice).
  int lastDrawnFontSize() const { return lastSize_; }
  /// Pixel size of the last drawn text block; (0, 0) when nothing was drawn.
  Vec2 lastDrawnPixels() const { return lastPixels_; }

  void DrawGraphic(RenderDevice& device, const UiSpace& space, float alpha) override;

 private:
  int lastSize_ = 0;
  Vec2 lastPixels_;
};

}  // namespace hs
