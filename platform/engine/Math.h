// Small value types shared by every layer: 2D vectors, colours and the usual helpers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <optional>

namespace hs {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

/// A 2D vector in world units (metres) or pixels, depending on who holds it.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  /// Unit vector in the same direction; the zero vector stays zero.
  Vec2 Normalized() const {
    const float l = Length();
    return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{};
  }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  /// Moves `current` toward `target` by at most `maxDelta`.
  static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    const Vec2 d = target - current;
    const float l = d.Length();
    if (l <= maxDelta || l < 1e-9f) return target;
    return current + d / l * maxDelta;
  }
  /// Rotates by `degrees` counter-clockwise.
  Vec2 Rotated(float degrees) const {
    // Most objects are not turned: sin(±0) is that same zero and cos(±0) is 1, exactly, so the
    // library's sine and cosine are left out for them with the very same result.
    const float a = degrees * kDeg2Rad;
    const float c = degrees == 0.0f ? 1.0f : std::cos(a), s = degrees == 0.0f ? a : std::sin(a);
    return {x * c - y * s, x * s + y * c};
  }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

/// An RGBA colour with components in 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  /// Parses "#rrggbb" or "#rrggbbaa" (also without '#'); nothing on malformed text.
  static std::optional<Color> Parse(const std::string& text);
  /// "#rrggbbaa".
  std::string ToHex() const;
};

constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
  return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

}  // namespace hs
