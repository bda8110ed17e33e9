// The level-complete screen. Shown a second after the blobs met, over the level that is still
// loaded: it records the win (super flower, analytics, attribution, the save that opens the next
// level), reveals the earned stars one by one in step with its own appearance animation, offers
// one more star for a rewarded video while one is ready, asks for a store review on later
// levels, opens the first story note once, and leads on to the next level, a restart, the map or
// the flower tree. Enter is "next", R restarts.
//
// Animation contract: the panel's appearance animation calls ShowStar(1), ShowStar(2),
// ShowStar(3), ShowStar(4) and OpenTree; every star plate and the super-flower plate has an
// animator with the state "show".
#pragma once

#include "core/Menu.h"
#include "core/MenuSeams.h"

#include <string>
#include <vector>

namespace hs {

class Text;

class WinMenu final : public Menu, public OneMoreStarReceiver {
 public:
  static void Reflect(TypeBuilder<WinMenu>& t);

  /// The extra-star offer: a button with a video sign (scene data).
  Ref<GameObject> plateOneMoreStar;
  /// The three star plates (scene data).
  Ref<GameObject> plateStar1;
  Ref<GameObject> plateStar2;
  Ref<GameObject> plateStar3;
  /// The super-flower plate (scene data).
  Ref<GameObject> superStar;
  /// The frame under the super flower, shown when the level has one (scene data).
  Ref<GameObject> superFlower_button;
  /// The panel's heading; the code leaves it alone (scene data).
  Ref<Text> congratulationText;
  /// The button to the flower tree, shown only while the game has a tree screen (scene data).
  Ref<GameObject> treeButton;

  /// Records and reports the win, prepares the panel.
  void Show() override;
  /// The extra-star offer follows the video's readiness; then the keys.
  void Update() override;

  /// Reveals star 1, 2 or 3 when earned, or (4) the super flower when collected.
  void ShowStar(int star);
  /// The first story note, once, after the player owns a super flower.
  void OpenTree();
  /// Super flowers collected over all stages.
  static int GetCountFlowers();
  /// The extra-star offer is shown exactly while a rewarded video is ready.
  void CheckOneMoreStarMenu();
  /// The reward of a watched "star" video: one more star, revealed and saved.
  void GetOneMoreStar() override;

  void BT_Next();
  void BT_Restart();
  void BT_Exit();
  void BT_Tree();
  void BT_OneMoreStar();
  /// Behind the closed shutter: leaves the level for the flower tree.
  void Sh_BT_Tree();

  /// One step towards each award this win earns (first win, flowers, super flowers, a finished
  /// world, a win after many restarts or right after the first cut).
  void ReportWinAwards();

  /// Stars of the level as the panel knows them (the level controller's count).
  int countOfStars() const;

  /// The review routine: 2 s of real time, then the request on levels above 14 unless in debug mode.
  Routine ReviewLater(int level);

 private:
  void Save(const std::vector<int>& stars, const char* why);
  void PlayPlate(GameObject* plate);
  long long shownFrame_ = 0;
};

}  // namespace hs
