/*
 * Samples colour and number keys over time, and teaches the scene loader to read the renderer's
 * value types. Both samplers scan from the front for the first key at or after t, so keys must
 * arrive sorted by time. FloatRange has its own codec because it accepts two JSON shapes; the
 * plain records are registered field by field.
 */
#include "platform/render/RenderTypes.h"

#include "platform/engine/Registry.h"

namespace hs {

Color EvaluateGradient(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      // Two keys at one time make a step: t exactly there gives the earlier colour, anything later
      // blends from the second.
      const float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
      return Color::Lerp(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

float EvaluateCurve(const std::vector<CurveKey>& keys, float t) {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
      // Keys (0, 1) and (0.5, 3) at t = 0.25 give f = 0.5, so 2.
      return Lerp(keys[i - 1].value, keys[i].value, f);
    }
  }
  return keys.back().value;
}

void FieldCodec<FloatRange>::Read(const Json& j, FloatRange& v, LoadContext& ctx) {
  if (j.is_number()) {
    float value = 0.0f;
    FieldCodec<float>::Read(j, value, ctx);
    v = FloatRange(value);
    return;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    float ends[2] = {0.0f, 0.0f};
    for (size_t i = 0; i < 2; ++i) {
      LoadContext::Scope s(ctx, i);
      FieldCodec<float>::Read(j[i], ends[i], ctx);
    }
    v = FloatRange(ends[0], ends[1]);
    // Reversed ends are accepted: [3, 1] becomes 1 to 3.
    if (v.min > v.max) std::swap(v.min, v.max);
    return;
  }
  // Any other shape, such as [1] or [1, 2, 3], leaves v unassigned here.
  ctx.Fail("expected a number or a range [min, max]");
}

void RegisterRenderRecords() {
  RegisterStruct<Material>([](StructBuilder<Material>& b) {
    b.Field("color", &Material::color);
    b.Field("texture", &Material::texture);
  });
  RegisterStruct<ColorKey>([](StructBuilder<ColorKey>& b) {
    b.Field("time", &ColorKey::time);
    b.Field("color", &ColorKey::color);
  });
  RegisterStruct<CurveKey>([](StructBuilder<CurveKey>& b) {
    b.Field("time", &CurveKey::time);
    b.Field("value", &CurveKey::value);
  });
}

}  // namespace hs
