/*
 * Converts colours to and from hex text, two digits per component in the order r, g, b, a.
 */
#include "platform/engine/Math.h"

#include <cstdio>

namespace hs {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::Parse(const std::string& text) {
  std::string_view s = text;
  if (!s.empty() && s[0] == '#') s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  // Alpha keeps this 1 when the text has only six digits.
  float parts[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    const int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "80" gives 8 * 16 + 0 = 128, stored as 128 / 255.
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::string Color::ToHex() const {
  // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128.0, written as 80.
  auto byte = [](float v) { return static_cast<int>(Clamp01(v) * 255.0f + 0.5f); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(r), byte(g), byte(b), byte(a));
  return buf;
}

}  // namespace hs
