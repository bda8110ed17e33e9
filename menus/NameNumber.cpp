/*
 * Reads all digits of a name as one number: "Level_1_2" gives 12, and a name without digits gives
 * none.
 */
#include "menus/NameNumber.h"

#include <limits>

namespace hs {

std::optional<int> NumberFromName(std::string_view name) {
  long long value = 0;
  bool any = false;
  for (const char c : name) {
    if (c < '0' || c > '9') continue;
    any = true;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value itself cannot overflow.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  if (!any) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace hs
