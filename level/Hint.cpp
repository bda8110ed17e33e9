#include "level/Hint.h"

#include "level/Universe.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Tintable.h"

namespace hs {

void Hint::Reflect(TypeBuilder<Hint>& t) {
  t.Field("color", &Hint::color);
  t.Field("rend", &Hint::rend);
  t.Field("isHiden", &Hint::isHiden);
  t.Method("Hide", &Hint::Hide);
  t.Method("A_Hide", &Hint::A_Hide);
}

void Hint::Start() {
  ani = GetComponent<Animator>();
  if (dynamic_cast<Tintable*>(rend.get())) return;  // the scene named the part that shows the colour
  rend.Reset();
  for (const auto& c : go().components()) {
    if (dynamic_cast<Tintable*>(c.get())) {
      rend = c.get();
      break;
    }
  }
}

void Hint::Update() {
  // The colour, not the opacity: the hint's animation fades its parts in and out.
  if (auto* tint = dynamic_cast<Tintable*>(rend.get())) tint->SetColor({color.r, color.g, color.b, tint->GetColor().a});
  if (Universe::instance && Universe::instance->isCutedFirstTime) Hide();
}

void Hint::Hide() {
  if (!isHiden && ani) ani->SetInteger("state", 1);
}

void Hint::A_Hide() { go().SetActive(false); }

}  // namespace hs
