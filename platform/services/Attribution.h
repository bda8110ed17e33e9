// The attribution-analytics library: one operation, track an event identified by a token the
// service issued. The role says which moment of the game it stands for (for local records).
#pragma once

#include <string>

namespace hs {

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual std::string backendName() const = 0;
  virtual void TrackEvent(const std::string& token, const std::string& role) = 0;
};

class NullAttribution final : public AttributionService {
 public:
  std::string backendName() const override { return "none"; }
  void TrackEvent(const std::string&, const std::string&) override {}
};

}  // namespace hs
