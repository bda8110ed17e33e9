// The number a scene object carries in its name: level buttons, level lists, world plates and
// stage buttons are numbered by the digits of their names, so the scenes need no extra field.
#pragma once

#include <optional>
#include <string_view>

namespace hs {

/// The decimal digits of `name`, in order, read as one integer ("Level 12" → 12, "Stage_2" → 2).
/// Nothing when the name holds no digit or more digits than an int can carry.
std::optional<int> NumberFromName(std::string_view name);

}  // namespace hs
