// Save database bytes: the bytes are prefs.sqlite3 as found at start-up. The store opens it (or
// moves it aside), reads every key, writes one and commits.
#include "fuzz/FuzzSupport.h"
#include "platform/storage/PrefStore.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (hs::fuzz::QuietProcess(), true);
  (void)quiet;
  namespace fs = std::filesystem;
  const fs::path dir = hs::fuzz::DataDir() / "saves";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  hs::fuzz::WriteInput(dir / hs::SqlitePrefStore::kFileName, data, size);
  {
    hs::SqlitePrefStore store(dir);
    for (const auto& key : store.Keys()) {
      (void)store.GetInt(key);
      (void)store.GetString(key);
    }
    store.SetInt("level_1_1", 3);
    store.SetString("lang", "FR");
    store.Commit();
  }
  return 0;
}
