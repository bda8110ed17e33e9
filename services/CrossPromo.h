// A small button that promotes the maker's other games from a table in scene data, one game per
// showing: in `count` mode the next game each time the widget is enabled, in `time` mode the
// next game at most once per `adsDelay` seconds. The running game (`skipGameID`) is never shown;
// the buttons stay hidden during the tutorial levels (stage 1, levels 1 to 7).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"
#include "platform/os/DateTime.h"

#include <string>
#include <vector>

namespace hs {

class Image;
class Text;

/// How a promotion widget moves on to the next game.
enum class CrossPromoType { count = 0, time = 1 };

/// The local table's record type.
struct GamesMap {
  /// One promoted game (scene data).
  struct GamesEntry {
    bool isNameEnable = false;
    std::string name;
    std::string id_ios;
    std::string id_android;
    /// Art path of the game's icon.
    std::string image;
    Color color = Color::White();
  };
};
using GamesEntry = GamesMap::GamesEntry;

class CrossPromo final : public Component {
 public:
  static void Reflect(TypeBuilder<CrossPromo>& t);

  /// The widget object shown or hidden.
  Ref<GameObject> crossPromo;
  CrossPromoType typeOfAds = CrossPromoType::count;
  /// Seconds between games in `time` mode.
  int adsDelay = 30;
  /// The object holding the name label, and the label.
  Ref<GameObject> gameName;
  Ref<Text> gameName_text;
  Ref<Image> gameIcon;
  /// Tinted with the shown game's colour.
  Ref<Image> outlineColor;
  Ref<Image> buttonColor;
  /// Store id of the shown game.
  std::string link;
  /// The running game's campaign name, for the store link's referrer.
  std::string currentGameName;
  /// The running game's position in the table; never shown.
  int skipGameID = -1;
  std::vector<GamesEntry> games;
  /// When the rotation may advance in `time` mode (local clock).
  DateTime startTime;

  void Awake() override;
  void OnEnable() override;
  /// Reports the showing once the widget is really on screen.
  void Update() override;
  void OnDisable() override;

  /// Opens the shown game's store page.
  void BT_Click();
  /// The position of the game to show now; stores the next one.
  int GetGameId();
  /// startTime = now + adsDelay seconds.
  void ResetTimer();
  /// The link BT_Click opens; "" when the shown game has no usable store id.
  std::string StoreLink() const;

 private:
  int shownIndex_ = -1;
  bool reported_ = false;
};

}  // namespace hs
