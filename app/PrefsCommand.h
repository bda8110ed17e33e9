// "heartstrings prefs": look at and edit the saved preferences from the command line, for support
// and for testing by hand.
//   heartstrings prefs [--data-dir DIR] (dump | get KEY | set KEY VALUE | clear)
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hs {

/// Runs the prefs command on the words after "prefs" (a leading "prefs" itself is skipped).
/// Returns 0 on success, 1 for a missing key or a failure, 2 for a usage error.
int RunPrefsCommand(const std::vector<std::string>& args);

/// The same, writing results to out and messages to err.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hs
