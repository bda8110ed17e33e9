/*
 * Supplies a promotion button with games, one picture at a time. An arriving document is only
 * stored, together with its enable flag; the next CheckGame, run at each enabling, picks a game
 * from it through LoadGame. Update polls the picture and decides each frame whether the widget is
 * visible. While the flag is not "1", LoadGame asks for the document again instead of picking. In
 * count mode each check moves on to the next game, while the timed mode keeps one until the wait
 * is over.
 */
#include "services/CrossPromo_Icon.h"

#include "audio/SoundManager.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/os/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/GameFlowInfo.h"
#include "services/LinksManager.h"

namespace hs {

namespace {
constexpr const char* kPrefix = "[CROSSPROMO] ";
// Differs from the boot-up widget's keys, so each rotation keeps its own position.
constexpr const char* kPositionKey = "cross_promo_game_count";
}  // namespace

void CrossPromo_Icon::Reflect(TypeBuilder<CrossPromo_Icon>& t) {
  t.Field("verbose", &CrossPromo_Icon::verbose);
  t.Field("game_id", &CrossPromo_Icon::game_id);
  t.Field("isShowAfterTutorial", &CrossPromo_Icon::isShowAfterTutorial);
  t.Field("crossPromo", &CrossPromo_Icon::crossPromo);
  t.Field("typeOfAds", &CrossPromo_Icon::typeOfAds);
  t.Field("adsDelay", &CrossPromo_Icon::adsDelay, 0, 86400 * 365);
  t.Field("gameName", &CrossPromo_Icon::gameName);
  t.Field("gameName_text", &CrossPromo_Icon::gameName_text);
  t.Field("gameIcon", &CrossPromo_Icon::gameIcon);
  t.Field("outlineColor", &CrossPromo_Icon::outlineColor);
  t.Field("buttonColor", &CrossPromo_Icon::buttonColor);
  t.Field("device", &CrossPromo_Icon::device);
  t.Method("BT_Click", &CrossPromo_Icon::BT_Click);
  t.Method("CheckGame", &CrossPromo_Icon::CheckGame);
}

void CrossPromo_Icon::Log(const std::string& line) const {
  if (verbose) LogLine(kPrefix + line);
}

void CrossPromo_Icon::Awake() { ResetTimer(); }

void CrossPromo_Icon::ResetTimer() {
  ++timerCount;
  Log("Reset Timer");
  nativeAdIsLoaded = false;
  // `startTime` is the moment the wait ends, not when it began: an adsDelay of 60 puts it one
  // minute ahead.
  startTime = DateTime::Now().AddSeconds(adsDelay);
}

void CrossPromo_Icon::Start() {
  Log("cross promo is inited");
  LoadDocument();
}

void CrossPromo_Icon::LoadDocument() {
  // One request at a time: a slow answer is not asked for again at every enabling.
  if (documentInFlight_) return;
  // Set before the fetch, because with no address the callback runs inside FetchPromoDocument and
  // clears the flag. Set afterwards, it would stay true and block later requests.
  documentInFlight_ = true;
  Ref<CrossPromo_Icon> self(this);
  FetchPromoDocument(engine(), kPrefix, [self](std::shared_ptr<const nlohmann::json> doc) {
    CrossPromo_Icon* me = self.get();
    if (!me) return;
    // Cleared before `doc` is tested, so a failed fetch can be tried again.
    me->documentInFlight_ = false;
    if (!doc) return;  // nothing changes
    me->itemData = std::move(doc);
    // A document without the "enable" key leaves the earlier flag standing.
    if (auto e = PromoText(PromoPath(*me->itemData, {me->game_id, me->device, "cross_promo", "enable"}))) {
      me->isEnable = *e;
    }
  });
}

void CrossPromo_Icon::OnEnable() { CheckGame(); }

void CrossPromo_Icon::CheckGame() {
  Log("Checking if should load new game");
  if (typeOfAds == CrossPromoType::count) {
    // Keeps the last game hidden until the next picture has arrived.
    nativeAdIsLoaded = false;
    LoadGame();
    return;
  }
  if (startTime.SecondsSince(DateTime::Now()) <= 0.0) {
    ResetTimer();
    LoadGame();
    return;
  }
  // Awake leaves the count at 1, and LoadGame raises it once a document allows picking. Until then
  // each enabling tries again; from 2 on the current game is kept until the timer ends.
  if (timerCount <= 1) LoadGame();
  Log("Timer is stil working ");
}

bool CrossPromo_Icon::IsLevelCorrect() const {
  if (!isShowAfterTutorial) return true;
  GameFlowInfo* flow = GameFlowInfo::Current();
  if (!flow) return true;
  // Stage 1 level 7 is refused; stage 1 level 8 and stage 2 level 1 pass.
  return flow->FlowStage() != 1 || flow->FlowLevel() > 7;
}

void CrossPromo_Icon::LoadGame() {
  const bool levelCorrect = IsLevelCorrect();
  if (isEnable != "1" || !levelCorrect) {
    Log(Cat("Will not load [isEnable == ", isEnable, " && IsLevelCorrect() ", levelCorrect ? "True" : "False", "]"));
    LoadDocument();
    return;
  }
  if (ignore || !itemData) return;
  ++timerCount;
  Log("loading new game");
  const nlohmann::json* games = PromoPath(*itemData, {game_id, device, "cross_promo", "games"});
  if (!games || !games->is_array()) return;
  Log(Cat("games in promo - ", games->empty() ? 0 : games->size() - 1));
  const PromoPick pick = RotatePromoList(*games, kPositionKey, game_id, verbose, kPrefix);
  if (pick.ignore) ignore = true;
  if (ignore || !pick.game) return;
  const nlohmann::json* entry = PromoPath(*itemData, {*pick.game, device});
  const auto image = PromoText(entry ? PromoPath(*entry, {"image_icon"}) : nullptr);
  const auto id = PromoText(entry ? PromoPath(*entry, {"id"}) : nullptr);
  if (!image || !id) return;  // a missing key ends the load
  if (!IsStoreId(*id)) {
    LogError("PROMO", "a promoted game's store id is not a plain id; not shown");
    return;
  }
  const CrossPromoSettings settings = CrossPromoSettings::FromSettings();
  // `link` changes at once while the icon waits for Poll. `nativeAdIsLoaded` was cleared on the
  // way here, so the widget stays hidden and the old icon is not paired with the new link.
  if (!picture_.Load(engine(), *image, settings.DocumentUrl(), kPrefix)) return;
  promotedGame_ = *pick.game;
  link = *id;
  Log("image - " + *image);
  Log("link - " + link);
  const auto color = PromoText(entry ? PromoPath(*entry, {"frame_color"}) : nullptr);
  Log("color - " + color.value_or(""));
  // Without a readable colour both images keep the one they had.
  if (color) {
    if (auto c = ParseFrameColor(*color)) {
      if (buttonColor) buttonColor->SetColor(*c);
      if (outlineColor) outlineColor->SetColor(*c);
    }
  }
}

void CrossPromo_Icon::Update() {
  if (picture_.Poll()) {
    if (gameIcon) gameIcon->SetSprite(picture_.path());
    nativeAdIsLoaded = true;
  }
  // With no current flow the panel and `shown_` stay as they are, though a finished picture has
  // already been taken over above.
  if (!GameFlowInfo::Current() || !crossPromo) return;
  const bool show = isEnable == "1" && nativeAdIsLoaded && IsLevelCorrect();
  if (crossPromo->activeSelf() != show) crossPromo->SetActive(show);
  if (show && !shown_) EventLog::Emit("promo", {{"widget", "CrossPromo_Icon"}, {"game", promotedGame_}, {"state", "shown"}});
  shown_ = show;
}

// Every showing counts once, so a game kept over two openings (time mode) is seen twice.
void CrossPromo_Icon::OnDisable() { shown_ = false; }

std::string CrossPromo_Icon::StoreLink() const { return PromoStoreLink(link, "cross_promo", game_id, "win_menu"); }

void CrossPromo_Icon::BT_Click() {
  SoundManager::Click();
  const std::string url = StoreLink();
  if (url.empty()) {
    LogError("PROMO", "the promoted game has no usable store id; no page to open");
    return;
  }
  EventLog::Emit("promo", {{"widget", "CrossPromo_Icon"}, {"game", promotedGame_}, {"state", "clicked"}});
  if (LinksManager::instance) {
    LinksManager::instance->OpenLink(url);
  } else {
    Application::OpenURL(url);
  }
}

}  // namespace hs
