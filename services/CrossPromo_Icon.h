// The promotion button whose games come from the maker's database: which games it rotates
// through, each game's icon picture, frame colour and store id. It shows only once the document
// says so for the running game ("enable" "1") and the picture has arrived, and never during the
// tutorial levels when `isShowAfterTutorial` is set. Without network, document or picture it
// simply stays hidden; nothing here waits on the network.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/os/DateTime.h"
#include "services/CrossPromo.h"
#include "services/CrossPromoSupport.h"

#include <memory>
#include <string>

namespace hs {

class CrossPromo_Icon final : public Component {
 public:
  static void Reflect(TypeBuilder<CrossPromo_Icon>& t);

  bool verbose = false;
  /// The running game's key in the document.
  std::string game_id;
  /// Hide during stage 1, levels 1 to 7.
  bool isShowAfterTutorial = false;
  /// The widget object shown or hidden.
  Ref<GameObject> crossPromo;
  CrossPromoType typeOfAds = CrossPromoType::count;
  int adsDelay = 60;
  Ref<GameObject> gameName;
  Ref<Text> gameName_text;
  Ref<Image> gameIcon;
  Ref<Image> outlineColor;
  Ref<Image> buttonColor;
  /// The document's part for this platform.
  std::string device = "android";
  /// Store id of the shown game.
  std::string link;
  /// The picture has arrived.
  bool nativeAdIsLoaded = false;
  /// The parsed document (null until one arrived).
  std::shared_ptr<const nlohmann::json> itemData;
  /// The document's "cross_promo"."enable" for the running game.
  std::string isEnable = "0";
  /// Nothing to promote, for the rest of the run.
  bool ignore = false;
  DateTime startTime;
  int timerCount = 0;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void BT_Click();
  void CheckGame();
  void ResetTimer();
  bool IsLevelCorrect() const;
  /// The link BT_Click opens; "" without a usable store id.
  std::string StoreLink() const;
  /// The document key of the game picked last ("" before any).
  const std::string& promotedGame() const { return promotedGame_; }

 private:
  void Log(const std::string& line) const;
  void LoadDocument();
  void LoadGame();

  PromoPicture picture_;
  std::string promotedGame_;
  bool documentInFlight_ = false;
  bool shown_ = false;
};

}  // namespace hs
