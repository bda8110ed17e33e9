#include "platform/engine/Object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace hs {

namespace {
using Slot = detail::HandleSlot;
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used so a zero handle is always null
  std::vector<uint32_t> free;
};
Table& T() {
  static Table t;
  return t;
}
}  // namespace

Object::Object() {
  Table& t = T();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    detail::handleSlots = t.slots.data();  // the entries may have moved
    detail::handleSlotCount = static_cast<uint32_t>(t.slots.size());
  }
  t.slots[index].object = this;
  handle_ = Handle{index, t.slots[index].generation};
}

Object::~Object() {
  Table& t = T();
  Slot& s = t.slots[handle_.index];
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  t.free.push_back(handle_.index);
}

void DereferencedEmptyRef() {
  // Not through the log: this is a programmer's error, the process stops here, and the line
  // must reach the terminal whatever the log is set to.
  std::fputs("ENGINE: dereferenced a Ref whose object is gone or was never set\n", stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace hs
