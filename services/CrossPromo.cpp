/*
 * Offers one game from the table each time the widget is enabled and opens its store page on a
 * click. OnEnable gets a row from GetGameId, which also moves the position stored in the
 * preferences, then fills in the button and remembers the row in shownIndex_. Update and BT_Click
 * rely on that index to name the game in their events, and -1 means nothing is on offer.
 */
#include "services/CrossPromo.h"

#include "audio/SoundManager.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/os/Application.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/CrossPromoSupport.h"
#include "services/GameFlowInfo.h"

namespace hs {

namespace {
constexpr const char* kPositionKey = "cross_promo_game";
}

void CrossPromo::Reflect(TypeBuilder<CrossPromo>& t) {
  t.Field("crossPromo", &CrossPromo::crossPromo);
  t.Field("typeOfAds", &CrossPromo::typeOfAds);
  t.Field("adsDelay", &CrossPromo::adsDelay, 0, 86400 * 365);
  t.Field("gameName", &CrossPromo::gameName);
  t.Field("gameName_text", &CrossPromo::gameName_text);
  t.Field("gameIcon", &CrossPromo::gameIcon);
  t.Field("outlineColor", &CrossPromo::outlineColor);
  t.Field("buttonColor", &CrossPromo::buttonColor);
  t.Field("link", &CrossPromo::link);
  t.Field("currentGameName", &CrossPromo::currentGameName);
  t.Field("skipGameID", &CrossPromo::skipGameID);
  t.Field("games", &CrossPromo::games);
  t.Method("BT_Click", &CrossPromo::BT_Click);
}

void CrossPromo::Awake() { ResetTimer(); }

// Awake starts the first delay, so with adsDelay 30 a widget enabled again ten seconds later still
// offers the same game.
void CrossPromo::ResetTimer() { startTime = DateTime::Now().AddSeconds(adsDelay); }

int CrossPromo::GetGameId() {
  const int n = static_cast<int>(games.size());
  if (n == 0) return -1;
  // Positions wrap round the table, also after the skip; one stored at or past the end counts as 0.
  int a = Prefs::GetInt(kPositionKey);
  if (a < 0 || a >= n) a = 0;
  // With four games and skipGameID 1, a stored 1 becomes 2, and 3 is stored for next time. In a
  // table of one skipped game the step returns to the same row, which OnEnable has to catch. The
  // default -1 skips nothing.
  if (a == skipGameID) a = (a + 1) % n;
  const int next = a + 1 == n ? 0 : a + 1;
  if (typeOfAds == CrossPromoType::count) {
    Prefs::SetInt(kPositionKey, next);
  } else if (startTime.SecondsSince(DateTime::Now()) <= 0.0) {
    // Once the delay has run out the position advances, but this call still returns the old row;
    // the new one appears at the next enabling.
    Prefs::SetInt(kPositionKey, next);
    ResetTimer();
  }
  return a;
}

void CrossPromo::OnEnable() {
  const int i = GetGameId();
  // A table that holds nothing but the running game has nothing to offer.
  if (i < 0 || i == skipGameID) {
    shownIndex_ = -1;
    if (crossPromo) crossPromo->SetActive(false);
    return;
  }
  shownIndex_ = i;
  const GamesEntry& e = games[static_cast<size_t>(i)];
  if (gameName) gameName->SetActive(e.isNameEnable);
  if (gameName_text) gameName_text->SetText(e.name);
  if (gameIcon) gameIcon->SetSprite(e.image);
  link = e.id_android;
  if (outlineColor) outlineColor->SetColor(e.color);
  if (buttonColor) buttonColor->SetColor(e.color);
  // Stage 1, level 7 hides the widget; stage 1, level 8 and stage 2, level 1 show it. Without flow
  // information its active state is left as it was.
  if (GameFlowInfo* flow = GameFlowInfo::Current(); flow && crossPromo) {
    const bool tutorial = flow->FlowStage() == 1 && flow->FlowLevel() <= 7;
    crossPromo->SetActive(!tutorial);
  }
}

// A panel is enabled once while the scene is built and hidden again before any frame; only a
// frame with the widget on screen counts as a showing.
void CrossPromo::Update() {
  const bool visible = crossPromo && crossPromo->activeInHierarchy() && shownIndex_ >= 0;
  if (visible && !reported_) {
    EventLog::Emit("promo", {{"widget", "CrossPromo"},
                             {"game", games[static_cast<size_t>(shownIndex_)].name},
                             {"state", "shown"}});
  }
  // Following visibility frame by frame gives one event per showing, and a new one after the
  // widget has been hidden.
  reported_ = visible;
}

// Update does not run while the component is disabled, so without this reset the next showing
// would go unreported.
void CrossPromo::OnDisable() { reported_ = false; }

std::string CrossPromo::StoreLink() const { return PromoStoreLink(link, "cross_promo", currentGameName, "win_menu"); }

void CrossPromo::BT_Click() {
  SoundManager::Click();
  const std::string url = StoreLink();
  // Checked before the event is emitted, so a click that opens no page is not counted as one.
  if (url.empty()) {
    LogError("PROMO", "the promoted game has no usable store id; no page to open");
    return;
  }
  const std::string game = shownIndex_ >= 0 && shownIndex_ < static_cast<int>(games.size())
                               ? games[static_cast<size_t>(shownIndex_)].name
                               : link;
  EventLog::Emit("promo", {{"widget", "CrossPromo"}, {"game", game}, {"state", "clicked"}});
  Application::OpenURL(url);
}

}  // namespace hs
