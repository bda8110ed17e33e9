/*
 * Finds the Girl for a Boy, and the Boy for any other tag.
 */
#include "level/SmartEye.h"

#include "platform/engine/Engine.h"

namespace hs {

void SmartEye::Reflect(TypeBuilder<SmartEye>&) {}

void SmartEye::Start() {
  otherBlob = engine().FindWithTag(go().CompareTag("Boy") ? "Girl" : "Boy");
}

}  // namespace hs
