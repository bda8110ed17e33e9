/*
 * Decides whether one flower of the tree is open. Awake takes the flower's number from its
 * object's name, and Start compares it with the super flowers stored in Prefs. The count is
 * static, so labels can use it without a flower.
 */
#include "menus/TreeFlower.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/PrefStore.h"
#include "platform/engine/Registry.h"

namespace hs {

namespace {
void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void TreeFlower::Reflect(TypeBuilder<TreeFlower>& t) {
  t.Field("hiddenFlower", &TreeFlower::hiddenFlower);
  t.Field("flower", &TreeFlower::flower);
  t.Field("leafs", &TreeFlower::leafs);
  t.Field("hearts", &TreeFlower::hearts);
}

// Joins the digits wherever they stand: "Flower12" gives 12, but "Tree2Flower5" would give 25.
// `digits` is filled even when the result is 0.
int TreeFlower::NumberFromName(const std::string& name, std::string* digits) {
  std::string collected;
  for (char c : name) {
    if (c >= '0' && c <= '9') collected += c;
  }
  if (digits) *digits = collected;
  // Nine digits always fit an int; a longer run is no flower number of ours.
  if (collected.empty() || collected.size() > 9) {
    LogError("TREE", Cat("a tree flower named \"", name, "\" carries no number"));
    return 0;
  }
  return std::stoi(collected);
}

void TreeFlower::Awake() {
  overText.clear();
  numberOfLevel = NumberFromName(go().name(), &overText);
}

void TreeFlower::Start() {
  // With 5 super flowers, numbers 1 to 5 open and 6 stays closed. The test for > 0 keeps an
  // unnumbered flower closed, as any count would reach 0.
  const bool open = numberOfLevel > 0 && GetCountFlowers() >= numberOfLevel;
  SetShown(hiddenFlower, false);
  SetShown(flower, open);
  SetShown(leafs, open);
  SetShown(hearts, false);
}

int TreeFlower::GetCountFlowers() {
  int count = 0;
  for (int n = 1; n <= kCountedLevels; ++n) {
    if (Prefs::GetInt("superFlower_" + std::to_string(n)) == 1) ++count;
  }
  return count;
}

}  // namespace hs
