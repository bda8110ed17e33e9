// A large picture of one of the maker's games, offered once per start from the third start of
// the game on, over the main menu. The game comes from the maker's database: the running game's
// own list (mode "1") or the maker-wide list (mode "2"). Pressing it opens the game's store page;
// the close button hides it for the rest of the run.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "services/CrossPromoSupport.h"

#include <memory>
#include <string>

namespace hs {

class Image;

enum class PromoOrientation { Landscape = 0, Portrait = 1 };

class CrossPromo_BootUp final : public Component {
 public:
  static void Reflect(TypeBuilder<CrossPromo_BootUp>& t);

  bool verbose = false;
  PromoOrientation orientation = PromoOrientation::Landscape;
  /// The picture panel, shown once the picture has arrived.
  Ref<GameObject> crossPromo;
  Ref<Image> icon;
  /// Store id of the shown game.
  std::string link;
  /// The running game's key in the document.
  std::string game_id;
  std::string device = "android";
  bool nativeAdIsLoaded = false;
  std::shared_ptr<const nlohmann::json> itemData;
  bool ignore = false;

  void Start() override;
  void Update() override;

  void BT_Click();
  /// Click sound; hides the object at `path` ("" or "." for this widget's own object).
  void BT_Close(const std::string& path);
  /// The link BT_Click opens; "" without a usable store id.
  std::string StoreLink() const;
  const std::string& promotedGame() const { return promotedGame_; }

 private:
  void Log(const std::string& line) const;
  void OnDocument(std::shared_ptr<const nlohmann::json> doc);

  PromoPicture picture_;
  std::string promotedGame_;
  bool shown_ = false;
};

}  // namespace hs
