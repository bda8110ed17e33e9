#include "level/Background.h"

#include "platform/render/Camera.h"

namespace hs {

Ref<Background> Background::instance;

void Background::Reflect(TypeBuilder<Background>& t) { t.Field("bg", &Background::bg); }

void Background::Awake() {
  instance = this;
  cam = GetComponent<Camera>();
}

void Background::Set(int stage) {
  Background* b = instance.get();
  if (!b || !b->bg) return;
  int x;
  if (stage == 0) {
    x = 0;
  } else if (stage == -1) {
    x = -700;
  } else {
    x = -700 - 30 * stage;
  }
  const Vec2 p = b->bg->position();
  b->bg->SetPosition({static_cast<float>(x), p.y});
}

}  // namespace hs
