// Per-level values from the text resource "levels": {"Levels": {"1": {"name": value, …}, …}}.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <string>

namespace hs {

class ReadJson final : public Component {
 public:
  /// The resource text and what it parsed into (null when missing or malformed).
  std::string file;
  Json itemData;

  void Awake() override;
  /// The value `name` of level `level`, as text wrapped in a JSON string; null (and one log
  /// line) when the level or the name is missing.
  Json GetValue(int level, const std::string& name) const;
};

}  // namespace hs
