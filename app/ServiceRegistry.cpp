/*
 * Registers the services folder's types: enums with their names and numbers, plain entry structs
 * with their fields, and the components. The three kinds are interleaved, with enums and structs
 * placed ahead of the components they are grouped with. RegisterGameComponents runs this last of
 * the groups, and the function has no run-once flag of its own.
 */
#include "app/GameRegistry.h"

#include "platform/engine/Registry.h"
#include "services/AdsManager.h"
#include "services/AttributionClient.h"
#include "services/AwardGUI.h"
#include "services/CrossPromo.h"
#include "services/CrossPromo_BootUp.h"
#include "services/CrossPromo_Icon.h"
#include "services/FacebookManager.h"
#include "services/FirebaseManager.h"
#include "services/LinksManager.h"
#include "services/LocalNotificationManager.h"
#include "services/ReadJson.h"
#include "services/SocialManager.h"

namespace hs {

void RegisterServiceComponents() {
  // The names are tied to numbers by hand, so reordering the C++ enum means updating this list
  // too.
  RegisterEnum<StateAfterAd>({{"Next", 0}, {"Restart", 1}, {"Exit", 2}});
  // Each field is given as a string and a member pointer. Renaming a member breaks the build at
  // the pointer, but the compiler cannot tell whether the string still matches.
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
    // localName and localised_Name below are two separate fields, as are the two description
    // fields; the similar spellings are easy to swap.
    b.Field("localName", &AchievementEntry::localName);
    b.Field("localDescription", &AchievementEntry::localDescription);
    b.Field("localised_Name", &AchievementEntry::localised_Name);
    b.Field("localised_Description", &AchievementEntry::localised_Description);
    b.Field("ID_ios", &AchievementEntry::ID_ios);
    b.Field("ID_android", &AchievementEntry::ID_android);
    b.Field("ID_amazon", &AchievementEntry::ID_amazon);
    // Unlike the other fields of this entry, the step count is registered with two extra
    // arguments, 1 and 1000000.
    b.Field("countOfSteps", &AchievementEntry::countOfSteps, 1, 1000000);
  });
  Registry().Register<SocialManager>("SocialManager");
  Registry().Register<AwardGUI>("AwardGUI");
  RegisterEnum<CrossPromoType>({{"count", 0}, {"time", 1}});
  RegisterEnum<PromoOrientation>({{"Landscape", 0}, {"Portrait", 1}});
  RegisterStruct<GamesEntry>([](StructBuilder<GamesEntry>& b) {
    b.Field("isNameEnable", &GamesEntry::isNameEnable);
    b.Field("name", &GamesEntry::name);
    // Lower-case id here, but upper-case ID in AchievementEntry; the strings follow each struct's
    // own spelling.
    b.Field("id_ios", &GamesEntry::id_ios);
    b.Field("id_android", &GamesEntry::id_android);
    b.Field("image", &GamesEntry::image);
    b.Field("color", &GamesEntry::color);
  });
  Registry().Register<CrossPromo>("CrossPromo");
  Registry().Register<CrossPromo_Icon>("CrossPromo_Icon");
  Registry().Register<CrossPromo_BootUp>("CrossPromo_BootUp");
  // The numbers do not follow the length of the unit: Second is 3, after Week at 2. Sorting the
  // list by duration and renumbering it would change what each number means.
  RegisterEnum<TimerMap::Unit>({{"Hour", 0}, {"Day", 1}, {"Week", 2}, {"Second", 3}});
  RegisterStruct<TimerEntry>([](StructBuilder<TimerEntry>& b) {
    // 2147483647 is the largest signed 32-bit integer.
    b.Field("time", &TimerEntry::time, 0, 2147483647);
    b.Field("unit", &TimerEntry::unit);
    b.Field("title", &TimerEntry::title);
    b.Field("descriptions", &TimerEntry::descriptions);
    b.Field("descriptions_android", &TimerEntry::descriptions_android);
    b.Field("title_ID_localised", &TimerEntry::title_ID_localised);
    b.Field("descriptions_ID_localised", &TimerEntry::descriptions_ID_localised);
  });
  Registry().Register<LocalNotificationManager>("LocalNotificationManager");
}

}  // namespace hs
