// Haptic feedback. On a desktop there is no vibration motor; the local stand-in records each
// request in the event log ("haptic", with "feedback" success or failure) so play can be checked.
#pragma once

namespace hs {

class Haptics final {
 public:
  static void Success();
  static void Failure();
  /// Total requests since start (tests).
  static int count();
};

}  // namespace hs
