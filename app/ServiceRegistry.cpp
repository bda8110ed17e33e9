#include "app/GameRegistry.h"

#include "platform/engine/Registry.h"
#include "services/AdsManager.h"
#include "services/AttributionClient.h"
#include "services/AwardGUI.h"
#include "services/FacebookManager.h"
#include "services/FirebaseManager.h"
#include "services/LinksManager.h"
#include "services/ReadJson.h"
#include "services/SocialManager.h"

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
  RegisterStruct<AchievementEntry>([](StructBuilder<AchievementEntry>& b) {
    b.Field("Name", &AchievementEntry::Name);
    b.Field("localImage", &AchievementEntry::localImage);
    b.Field("localName", &AchievementEntry::localName);
    b.Field("localDescription", &AchievementEntry::localDescription);
    b.Field("localised_Name", &AchievementEntry::localised_Name);
    b.Field("localised_Description", &AchievementEntry::localised_Description);
    b.Field("ID_ios", &AchievementEntry::ID_ios);
    b.Field("ID_android", &AchievementEntry::ID_android);
    b.Field("ID_amazon", &AchievementEntry::ID_amazon);
    b.Field("countOfSteps", &AchievementEntry::countOfSteps, 1, 1000000);
  });
  Registry().Register<SocialManager>("SocialManager");
  Registry().Register<AwardGUI>("AwardGUI");
}

}  // namespace hs
