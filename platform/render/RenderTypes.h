// Small value types of the renderer that scene data uses: materials, ranges of numbers, and colour and number
// curves over a particle's life.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hs {

/// What a renderer's surface looks like beyond its own colour: a colour that multiplies it, and
/// for polylines an optional texture stretched along the line.
struct Material {
  Color color = Color::White();
  std::string texture;  ///< art path ("level/rope_link.svg"), or empty for a flat colour
  bool operator==(const Material&) const = default;
};

/// A number drawn uniformly between min and max ("2" or "[1, 3]" in scene data).
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT: a plain number is a fixed range
  FloatRange(float a, float b) : min(a), max(b) {}
};

/// One key of a colour gradient over a particle's life (time 0..1).
struct ColorKey {
  float time = 0.0f;
  Color color = Color::White();
};

/// One key of a number curve over a particle's life (time 0..1).
struct CurveKey {
  float time = 0.0f;
  float value = 1.0f;
};

/// Colour at `t` of keys sorted by time; white when there are none.
Color EvaluateGradient(const std::vector<ColorKey>& keys, float t);
/// Value at `t` of keys sorted by time; 1 when there are none.
float EvaluateCurve(const std::vector<CurveKey>& keys, float t);

template <>
struct FieldCodec<FloatRange> {
  static void Read(const Json& j, FloatRange& v, LoadContext& ctx);
};

/// Registers the record types above with the scene loader (Material, ColorKey, CurveKey).
void RegisterRenderRecords();

}  // namespace hs
