/*
 * Opens shared libraries at run time and remembers the outcome of one attempt per library object.
 * Ensure opens the first soname that loads, has the derived class fill its table through
 * BindTable, and publishes success in ready_. The mutex guards the names, the outcome and the
 * error text; ready_ can also be read without it.
 */
#include "platform/engine/SharedLibrary.h"

#include <dlfcn.h>

namespace hs {

void* OpenSharedLibrary(const std::vector<std::string>& sonames, std::string& error) {
  error.clear();
  for (const std::string& soname : sonames) {
    // Local: the library's symbols must not take the place of anybody else's (SDL's own
    // libraries, a second copy under a test), and nothing but its table reaches them.
    if (void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      error.clear();
      return handle;
    }
    // dlerror clears its message when read, so it is called once per failure and the result kept.
    const char* why = dlerror();
    if (!error.empty()) error += "; ";
    error += why ? why : soname + ": not found";
  }
  if (sonames.empty()) error = "no library name to try";
  return nullptr;
}

void* FindSharedSymbol(void* handle, const char* name) {
  if (!handle) return nullptr;
  return dlsym(handle, name);
}

std::string LazyLibraryBase::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

bool LazyLibraryBase::tried() const {
  std::lock_guard lock(mutex_);
  return tried_;
}

std::vector<std::string> LazyLibraryBase::sonames() const {
  std::lock_guard lock(mutex_);
  return sonames_;
}

void LazyLibraryBase::SetSonamesForTesting(std::vector<std::string> sonames) {
  std::lock_guard lock(mutex_);
  sonames_ = std::move(sonames);
  tried_ = false;
  ready_ = false;
  error_.clear();
}

bool LazyLibraryBase::Ensure(std::string* firstFailure) {
  if (ready_.load(std::memory_order_acquire)) return true;
  std::lock_guard lock(mutex_);
  // A thread that waited out the first attempt leaves here with its outcome, as does every call
  // after a failure, so only the attempt itself sets firstFailure.
  if (tried_) return ready_;
  tried_ = true;
  std::string why;
  void* handle = OpenSharedLibrary(sonames_, why);
  if (!handle) {
    error_ = label_ + " could not be loaded: " + why;
  } else {
    std::string missing;
    ready_.store(BindTable(handle, missing), std::memory_order_release);
    if (!ready_) error_ = label_ + " lacks the function " + missing + " (too old a version?)";
  }
  if (!ready_ && firstFailure) *firstFailure = error_;
  return ready_;
}

}  // namespace hs
