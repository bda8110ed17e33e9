// The names a component header needs to declare its reflection, without the registry itself:
//
//   static void Reflect(TypeBuilder<Flower>& t);   // in Flower.h; the body, in Flower.cpp,
//                                                  // includes platform/engine/Registry.h
//
// and what a header needs to declare a field reader of its own type (FieldCodec<T>::Read). JSON
// comes in by name only (json_fwd.hpp): the whole of nlohmann/json.hpp is a second of compile
// time in every file that includes it.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace hs {

using Json = nlohmann::json;

class LoadContext;

/// Collects a component type's fields and methods (platform/engine/Registry.h).
template <typename T>
class TypeBuilder;

/// Reads one field type from JSON. Specialise for new field types (platform/engine/Registry.h).
template <typename T, typename Enable = void>
struct FieldCodec;

}  // namespace hs
