/*
 * Fills the maker labels on each show, counts logo taps while the screen is up and uses that count
 * on leaving to choose the next menu. Show resets the count, so taps do not add up across visits.
 */
#include "menus/CreditsMenu.h"

#include "menus/SmallDialogs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/ui/Text.h"
#include "platform/engine/Registry.h"

#include <cmath>

namespace hs {

namespace {
constexpr int kDefaultDebugTaps = 7;
}

void CreditsMenu::Reflect(TypeBuilder<CreditsMenu>& t) {
  t.Inherit<Menu>();
  t.Field("names", &CreditsMenu::names);
  t.Method("Show", &CreditsMenu::Show);
  t.Method("Hide", &CreditsMenu::Hide);
  t.Method("a_Hide", &CreditsMenu::Hide);
  t.Method("BT_Logo", &CreditsMenu::BT_Logo);
}

int CreditsMenu::DebugTapCount() {
  const auto& value = Settings::Get("credits/debugTaps");
  if (value.is_number()) {
    const double taps = value.get<double>();
    // The floor test refuses fractions: 7.0 passes as 7, while 7.5 falls through to the default.
    if (taps >= 1.0 && taps <= 9.0 && std::floor(taps) == taps) return static_cast<int>(taps);
  }
  // Static, so a bad setting is logged once per process although Hide asks again each time.
  static bool reported = false;
  if (!reported) {
    reported = true;
    LogError("CREDITS", Cat("credits/debugTaps is not a digit from 1 to 9; using ", kDefaultDebugTaps));
  }
  return kDefaultDebugTaps;
}

void CreditsMenu::Show() {
  Menu::Show();
  trick = 0;
  // "makers": a list of {"role": text ID, "name": …}; the labels show the names in that order.
  const auto& makers = Settings::Get("credits/makers");
  for (size_t i = 0; i < names.size(); ++i) {
    GameObject* object = names[i].get();
    Text* label = object ? object->GetComponent<Text>() : nullptr;
    if (!label) continue;
    // Stays empty when the settings have no valid entry at this index: with three labels and two
    // makers the third label is blanked.
    std::string name;
    if (makers.is_array() && i < makers.size() && makers[i].is_object() && makers[i].contains("name") &&
        makers[i]["name"].is_string()) {
      name = makers[i]["name"].get<std::string>();
    }
    label->SetText(name);
  }
}

void CreditsMenu::Hide() {
  // Read before the base call, so the state tested below is the one from before hiding.
  const bool wasShown = onScene;
  Menu::Hide();
  if (!wasShown) return;  // the registry hiding every menu at start is not the player leaving
  // Equality, not a minimum: with a count of 7, an eighth tap leads to the settings again.
  if (trick == DebugTapCount()) {
    dialogs::ShowMenu(&MenuManager::debugMenu);
  } else {
    dialogs::ShowMenu(&MenuManager::settingsMenu);
  }
}

void CreditsMenu::BT_Logo() { ++trick; }

}  // namespace hs
