// The platform's in-app review prompt. This desktop has none: a request logs one line.
#pragma once

#include <string>

namespace hs {

class InAppReview {
 public:
  virtual ~InAppReview() = default;
  virtual std::string backendName() const = 0;
  virtual void RequestReview() = 0;
};

class NullInAppReview final : public InAppReview {
 public:
  std::string backendName() const override { return "none"; }
  void RequestReview() override;
};

}  // namespace hs
