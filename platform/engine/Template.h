// Templates: what scene data names to create objects from at run time (a rope's links, a blob's
// pop effect). Read from data by FieldCodec<Template> (platform/engine/Registry.h); used by
// Engine::Instantiate.
#pragma once

#include "platform/engine/Object.h"

#include <string>

namespace hs {

class GameObject;

/// A template to create objects from: a prefab name, or the path of an object in the scene.
struct Template {
  std::string prefab;             ///< name in data/prefabs/, when the template is a prefab
  Ref<GameObject> sceneObject;    ///< otherwise an object of the scene whose data is cloned
  std::string text;               ///< what the data said, for messages
  bool IsEmpty() const { return prefab.empty() && !sceneObject; }
};

}  // namespace hs
