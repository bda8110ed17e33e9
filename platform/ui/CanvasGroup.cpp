/*
 * Folds the enabled canvas groups from an object up to its root into one state, recomputed on
 * every call.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/Registry.h"

namespace hs {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  t.Method("SetAlpha",
           [](CanvasGroup& g, const Json& a) { g.alpha = a.is_number() ? detail::ArgAs<float>(a) : g.alpha; });
}

GroupState GroupStateOf(const GameObject& object) {
  GroupState s;
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {  // in place: the layout asks every frame
      const CanvasGroup* g = GameObject::Cast<CanvasGroup>(c.get());
      if (!g || !g->enabled()) continue;
      s.alpha *= g->alpha;
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      // Only noted here, so this object's remaining groups still count before the walk ends. With
      // alpha 0.5 here and 0.4 on the parent the result is 0.2, or 0.5 when this group ignores its
      // parents.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

}  // namespace hs
