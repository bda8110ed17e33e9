#include "level/Hint.h"

#include "level/Universe.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Tintable.h"

namespace hs {

void Hint::Reflect(TypeBuilder<Hint>& t) {
  t.Field("color", &Hint::color);
  t.Field("isHiden", &Hint::isHiden);
  t.Method("Hide", &Hint::Hide);
  t.Method("A_Hide", &Hint::A_Hide);
}

void Hint::Start() {
  for (const auto& c : go().components()) {
    if (dynamic_cast<Tintable*>(c.get())) {
      rend = c.get();
      break;
    }
  }
  ani = GetComponent<Animator>();
}

void Hint::Update() {
  if (auto* tint = dynamic_cast<Tintable*>(rend.get())) tint->SetColor(color);
  if (Universe::instance && Universe::instance->isCutedFirstTime) Hide();
}

void Hint::Hide() {
  if (!isHiden && ani) ani->SetInteger("state", 1);
}

void Hint::A_Hide() { go().SetActive(false); }

}  // namespace hs
