/*
 * Passes a review request to the current engine's platform service, and does nothing when no
 * engine is current.
 */
#include "services/NativeReviewRequest.h"

#include "platform/engine/Engine.h"
#include "platform/services/InAppReview.h"
#include "platform/services/PlatformServices.h"

namespace hs {

void NativeReviewRequest::RequestReview() {
  if (Engine* engine = Engine::Current()) PlatformServices::Of(*engine).review().RequestReview();
}

}  // namespace hs
