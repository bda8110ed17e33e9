// Makes a library that the game opens when first needed look absent for the life of the helper:
// the next use tries a name no system has, and the real names come back afterwards. Tables a back
// end took before stay valid, so only back ends created inside the scope see the library missing.
#pragma once

#include "platform/engine/SharedLibrary.h"

#include <string>
#include <vector>

namespace hs::test {

class MissingLibrary {
 public:
  explicit MissingLibrary(LazyLibraryBase& library) : library_(library), saved_(library.sonames()) {
    library_.SetSonamesForTesting({"libhs-absent-" + library.label() + ".so.0"});
  }
  ~MissingLibrary() { library_.SetSonamesForTesting(saved_); }
  MissingLibrary(const MissingLibrary&) = delete;
  MissingLibrary& operator=(const MissingLibrary&) = delete;

 private:
  LazyLibraryBase& library_;
  std::vector<std::string> saved_;
};

}  // namespace hs::test
