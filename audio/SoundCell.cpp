/*
 * Binds the sound marker's four fields to the names the type registry uses.
 */
#include "audio/SoundCell.h"

#include "platform/engine/Registry.h"

namespace hs {

void SoundCell::Reflect(TypeBuilder<SoundCell>& t) {
  t.Field("toRemove", &SoundCell::toRemove);
  t.Field("pause", &SoundCell::pause);
  t.Field("stoped", &SoundCell::stoped);
  t.Field("ID", &SoundCell::ID);
}

}  // namespace hs
