// The string table: the bytes are data/resources/localisation.json, loaded as the localisation
// manager loads it, then looked up in every language.
#include "fuzz/FuzzSupport.h"
#include "localisation/LocalisationManager.h"
#include "platform/storage/TextResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    hs::fuzz::QuietProcess();
    hs::TextResources::SetRoot(hs::fuzz::DataDir());
    return true;
  }();
  (void)ready;
  hs::fuzz::WriteInput(hs::fuzz::DataDir() / "resources" / "localisation.json", data, size);
  if (!hs::LocalisationManager::LoadJSON()) return 0;
  for (const char* code : {"EN", "FR", "RU", "ZH_CN", "KO"}) {
    hs::LocalisationManager::curLang = hs::LocalisationManager::FromCode(code).value();
    for (const char* id : {"play", "settings", "level", "Localisation", ""}) (void)hs::LocalisationManager::GetValue(id);
  }
  return 0;
}
