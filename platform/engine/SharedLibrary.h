// Libraries opened when first needed instead of linked. Every linked library is mapped and
// relocated at each start, before main runs, and the libraries behind sound, art decoding, HTTP
// and desktop notifications bring about a hundred more with them (codecs, TLS, Kerberos, D-Bus):
// a headless level run or `--version` used none of them and paid 20 ms for them. A back end asks
// its LazyLibrary for the table of functions it calls the first time it needs them; a library or
// function that is missing makes the table nullptr, and the back end takes the path it already has
// for "not available here".
//
// A table is a struct of function pointers named by an X-macro list, so each pointer has the type
// of the declaration in the library's own header and the name it is looked up by cannot drift:
//
//   #define HS_CURL_FUNCTIONS(F) F(curl_, easy_init) F(curl_, easy_cleanup)
//   struct CurlApi {
//     HS_CURL_FUNCTIONS(HS_LIBRARY_FUNCTION)
//     static void Bind(CurlApi& api, SymbolBinder& binder) { HS_CURL_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION) }
//   };
//   LazyLibrary<CurlApi> curl("libcurl", {"libcurl.so.4"});
//   if (const CurlApi* api = curl.Get()) api->easy_init();
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

/// One field of a library table: a pointer typed as the library's declaration of prefix##name.
#define HS_LIBRARY_FUNCTION(prefix, name) decltype(&::prefix##name) name = nullptr;
/// Fills that field from the open library (inside a table's static Bind(api, binder)).
#define HS_BIND_LIBRARY_FUNCTION(prefix, name) binder(api.name, #prefix #name);

namespace hs {

/// Opens the first of sonames that loads, with its functions bound now and kept out of the global
/// scope (RTLD_NOW | RTLD_LOCAL). nullptr when none loads; error then says why, for each name.
void* OpenSharedLibrary(const std::vector<std::string>& sonames, std::string& error);

/// Address of a symbol in an open library or in the libraries it stands on; nullptr when missing.
void* FindSharedSymbol(void* handle, const char* name);

/// Fills the function pointers of one table from an open library; remembers the first one missing.
class SymbolBinder {
 public:
  explicit SymbolBinder(void* handle) : handle_(handle) {}
  template <class Function>
  void operator()(Function*& slot, const char* name) {
    void* address = FindSharedSymbol(handle_, name);
    // POSIX guarantees that a data pointer from dlsym converts to the function's pointer.
    slot = reinterpret_cast<Function*>(address);
    if (!address && missing_.empty()) missing_ = name;
  }
  /// The first function not found, or empty when every one was.
  const std::string& missing() const { return missing_; }

 private:
  void* handle_;
  std::string missing_;
};

/// The part of a lazily opened library that does not depend on its table: the names to try,
/// the one attempt and its outcome. Back ends hand this out so tests can point it elsewhere.
class LazyLibraryBase {
 public:
  LazyLibraryBase(const LazyLibraryBase&) = delete;
  LazyLibraryBase& operator=(const LazyLibraryBase&) = delete;

  /// Opens the library now unless that was tried already; true when its table is ready.
  bool Available() { return Ensure(nullptr); }
  /// Why the library is not available ("" when it is, or was not asked for yet).
  std::string error() const;
  /// Names the library in messages ("SDL_mixer").
  const std::string& label() const { return label_; }
  /// Whether the library was asked for at all in this process (or since the last test reset).
  bool tried() const;
  /// Whether its table is ready (opens nothing; cheap enough to ask every frame).
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  std::vector<std::string> sonames() const;

  /// For tests: other sonames to try, and forget the outcome so the next Get loads again. Tables
  /// handed out before stay valid: no library is ever closed.
  void SetSonamesForTesting(std::vector<std::string> sonames);

 protected:
  LazyLibraryBase(std::string label, std::vector<std::string> sonames)
      : label_(std::move(label)), sonames_(std::move(sonames)) {}
  ~LazyLibraryBase() = default;
  /// Opens and binds once; true when the table is filled. Sets *firstFailure on the failing attempt.
  bool Ensure(std::string* firstFailure);

 private:
  /// Fills the table from the open library; false with the first missing function's name.
  virtual bool BindTable(void* handle, std::string& missing) = 0;

  const std::string label_;
  mutable std::mutex mutex_;
  std::vector<std::string> sonames_;
  bool tried_ = false;
  // Set once the table is filled; read without the lock, so a ready library costs one load.
  std::atomic<bool> ready_{false};
  std::string error_;
};

/// A library opened on the first Get, with the table Api of the functions its back end calls.
/// Api: a struct of function pointers with `static void Bind(Api&, SymbolBinder&)`.
/// Thread-safe; the library stays open for the rest of the process.
template <class Api>
class LazyLibrary final : public LazyLibraryBase {
 public:
  /// label names the library in messages ("SDL_mixer"); sonames are tried in order.
  LazyLibrary(std::string label, std::vector<std::string> sonames)
      : LazyLibraryBase(std::move(label), std::move(sonames)) {}

  /// The table, opening the library on the first call; nullptr when the library or one of its
  /// functions is missing, then and on every later call (one attempt per process). When this call
  /// is the one that found the library missing, *firstFailure gets the reason (so the caller logs
  /// it once); otherwise it is left alone.
  const Api* Get(std::string* firstFailure = nullptr) { return Ensure(firstFailure) ? &api_ : nullptr; }

 private:
  bool BindTable(void* handle, std::string& missing) override {
    Api api;
    SymbolBinder binder(handle);
    Api::Bind(api, binder);
    missing = binder.missing();
    if (!missing.empty()) return false;
    api_ = api;
    return true;
  }

  // Written once under the base's lock before ready; read only after Ensure said ready.
  Api api_{};
};

}  // namespace hs
