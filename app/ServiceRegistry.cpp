#include "app/GameRegistry.h"

#include "platform/engine/Registry.h"
#include "services/AdsManager.h"
#include "services/AttributionClient.h"
#include "services/FacebookManager.h"
#include "services/FirebaseManager.h"
#include "services/LinksManager.h"
#include "services/ReadJson.h"

namespace hs {

void RegisterServiceComponents() {
  RegisterEnum<StateAfterAd>({{"Next", 0}, {"Restart", 1}, {"Exit", 2}});
  RegisterStruct<AdsGiftEntry>([](StructBuilder<AdsGiftEntry>& b) {
    b.Field("Name", &AdsGiftEntry::Name);
    b.Field("giftEvent", &AdsGiftEntry::giftEvent);
    b.Field("badGiftEvent", &AdsGiftEntry::badGiftEvent);
  });
  Registry().Register<AdsManager>("AdsManager");
  Registry().Register<FirebaseManager>("FirebaseManager");
  Registry().Register<FacebookManager>("FacebookManager");
  Registry().Register<AttributionClient>("AttributionClient");
  Registry().Register<LinksManager>("LinksManager");
  Registry().Register<ReadJson>("ReadJson");
}

}  // namespace hs
