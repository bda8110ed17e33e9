// The hook for the platform's in-app review prompt; on this desktop the request logs one line.
#pragma once

namespace hs {

class NativeReviewRequest final {
 public:
  static void RequestReview();
};

}  // namespace hs
