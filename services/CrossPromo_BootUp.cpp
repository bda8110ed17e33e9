/*
 * Counts the game's starts and, after the first two, fetches the promotion document, picks one
 * game and loads its picture. OnDocument does the picking in one pass; Update then polls the
 * picture and switches the panel on when it is ready. A step that fails returns early, which
 * leaves `nativeAdIsLoaded` false and the panel hidden. The link and game name stored by
 * OnDocument are what BT_Click later uses.
 */
#include "services/CrossPromo_BootUp.h"

#include "audio/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/os/Application.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/Image.h"
#include "services/LinksManager.h"

namespace hs {

namespace {
constexpr const char* kPrefix = "[BOOTUPPROMO] ";
}

void CrossPromo_BootUp::Reflect(TypeBuilder<CrossPromo_BootUp>& t) {
  t.Field("verbose", &CrossPromo_BootUp::verbose);
  t.Field("orientation", &CrossPromo_BootUp::orientation);
  t.Field("crossPromo", &CrossPromo_BootUp::crossPromo);
  t.Field("icon", &CrossPromo_BootUp::icon);
  t.Field("link", &CrossPromo_BootUp::link);
  t.Field("game_id", &CrossPromo_BootUp::game_id);
  t.Field("device", &CrossPromo_BootUp::device);
  t.Method("BT_Click", &CrossPromo_BootUp::BT_Click);
  t.Method("BT_Close", &CrossPromo_BootUp::BT_Close);
}

void CrossPromo_BootUp::Log(const std::string& line) const {
  if (verbose) LogLine(kPrefix + line);
}

void CrossPromo_BootUp::Start() {
  Log(Cat("Orientation ", orientation == PromoOrientation::Portrait ? "Portrait" : "Landscape"));
  const int n = Prefs::GetInt("bootup_promo");
  // A stored 0 becomes 1 and a 1 becomes 2, both without a fetch; the third start reads 2 and goes
  // on. The count then stays at 2, so later starts load as well.
  if (n <= 1) {
    Prefs::SetInt("bootup_promo", n + 1);
    Log(Cat("Should not load textures - ", n + 1));
    return;
  }
  Log("Should load textures");
  // The answer may come after the widget is destroyed, so the callback tests a Ref instead of
  // keeping a bare `this`.
  Ref<CrossPromo_BootUp> self(this);
  FetchPromoDocument(engine(), kPrefix, [self](std::shared_ptr<const nlohmann::json> doc) {
    if (CrossPromo_BootUp* me = self.get(); me && doc) me->OnDocument(std::move(doc));
  });
}

void CrossPromo_BootUp::OnDocument(std::shared_ptr<const nlohmann::json> doc) {
  itemData = std::move(doc);
  const auto e = PromoText(PromoPath(*itemData, {game_id, device, "bootup_promo", "enable"}));
  if (!e) return;
  PromoPick pick;
  if (*e == "1") {
    Log("bootup promo is enabled");
    const nlohmann::json* games = PromoPath(*itemData, {game_id, device, "bootup_promo", "games"});
    if (!games || !games->is_array()) return;
    // Element 0 is not a game and is left out of the count. The empty case is split off because 0
    // - 1 would wrap around in an unsigned size.
    Log(Cat("games in promo - ", games->empty() ? 0 : games->size() - 1));
    // Each mode has its own preference key, so a change of mode does not disturb the other list's
    // position.
    pick = RotatePromoList(*games, "big_promo_game_count", game_id, verbose, kPrefix);
  } else if (*e == "2") {
    const nlohmann::json* games = PromoPath(*itemData, {"_rudizevivo", device, "games"});
    if (!games || !games->is_array()) return;
    pick = RotatePromoList(*games, "main_promo_game_count", game_id, verbose, kPrefix);
  } else {
    return;
  }
  if (pick.ignore) ignore = true;
  if (ignore || !pick.game) return;
  // The rotation has already stored its next position, so a game whose entry proves unusable below
  // has still used its turn.
  const nlohmann::json* entry = PromoPath(*itemData, {*pick.game, device});
  const char* key = orientation == PromoOrientation::Portrait ? "image_portrait" : "image_landscape";
  const auto image = PromoText(entry ? PromoPath(*entry, {key}) : nullptr);
  const auto id = PromoText(entry ? PromoPath(*entry, {"id"}) : nullptr);
  if (!image || !id) return;
  if (!IsStoreId(*id)) {
    LogError("PROMO", "a promoted game's store id is not a plain id; not shown");
    return;
  }
  Log("image - " + *image);
  // Load comes before the assignments, so a refused address leaves `link` and the game name as
  // they were.
  if (!picture_.Load(engine(), *image, CrossPromoSettings::FromSettings().DocumentUrl(), kPrefix)) return;
  promotedGame_ = *pick.game;
  link = *id;
  if (*e == "1") Log("link - " + link);
}

void CrossPromo_BootUp::Update() {
  if (picture_.Poll()) {
    if (icon) icon->SetSprite(picture_.path());
    nativeAdIsLoaded = true;
    Log("image Loaded");
  }
  if (!crossPromo) return;
  if (crossPromo->activeSelf() != nativeAdIsLoaded) crossPromo->SetActive(nativeAdIsLoaded);
  // `shown_` holds the previous frame's state, so the event goes out on the change to shown and
  // not on each frame.
  if (nativeAdIsLoaded && !shown_) {
    EventLog::Emit("promo", {{"widget", "CrossPromo_BootUp"}, {"game", promotedGame_}, {"state", "shown"}});
  }
  shown_ = nativeAdIsLoaded;
}

std::string CrossPromo_BootUp::StoreLink() const { return PromoStoreLink(link, "bootup", game_id, "bootup"); }

void CrossPromo_BootUp::BT_Click() {
  SoundManager::Click();
  const std::string url = StoreLink();
  if (url.empty()) {
    LogError("PROMO", "the promoted game has no usable store id; no page to open");
    return;
  }
  // Emitted after the link check, so a counted click is one that had a page to open.
  EventLog::Emit("promo", {{"widget", "CrossPromo_BootUp"}, {"game", promotedGame_}, {"state", "clicked"}});
  if (LinksManager::instance) {
    LinksManager::instance->OpenLink(url);
  } else {
    Application::OpenURL(url);
  }
}

void CrossPromo_BootUp::BT_Close(const std::string& path) {
  SoundManager::Click();
  GameObject* target = path.empty() || path == "." ? gameObject() : engine().Find(path);
  if (!target) {
    LogError("PROMO", "nothing to close at \"" + path + "\"");
    return;
  }
  target->SetActive(false);
}

}  // namespace hs
