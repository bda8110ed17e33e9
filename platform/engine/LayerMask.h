// Layer masks for physics queries. Read from data by FieldCodec<LayerMask>
// (platform/engine/Registry.h).
#pragma once

#include <cstdint>

namespace hs {

/// A set of layers for queries (bit n is layer n). Scene data: a number, a layer name, or a list of names.
struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0; }
};

}  // namespace hs
