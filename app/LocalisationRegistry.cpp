/*
 * Registers the language enum's names and numbers, then the localisation components.
 */
#include "app/GameRegistry.h"

#include "localisation/LocalisationButton.h"
#include "localisation/LocalisationManager.h"
#include "localisation/LocalisedText.h"
#include "platform/engine/Registry.h"

namespace hs {

void RegisterLocalisationComponents() {
  // Each name is paired by hand with its number, from 0 for EN to 11 for KO. A language inserted
  // in the middle would shift the numbers after it, so this list has to be kept in step with
  // LocalisationManager::Language.
  RegisterEnum<LocalisationManager::Language>({{"EN", 0},
                                               {"FR", 1},
                                               {"IT", 2},
                                               {"DE", 3},
                                               {"ES", 4},
                                               {"RU", 5},
                                               {"VI", 6},
                                               {"TR", 7},
                                               {"PT", 8},
                                               {"ZH_CN", 9},
                                               {"JA", 10},
                                               {"KO", 11}});
  Registry().Register<LocalisationManager>("LocalisationManager");
  Registry().Register<LocalisedText>("LocalisedText");
  Registry().Register<LocalisationButton>("LocalisationButton");
}

}  // namespace hs
