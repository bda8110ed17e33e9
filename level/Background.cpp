/*
 * Places and repaints the shared far background. Set slides the picture itself, while Follow moves
 * and zooms the background camera over it; both go through the static instance stored by Awake.
 * The first Follow saves the camera's position and size as home, later calls measure from there,
 * and Rest restores it. Set rests first, so no glide carries over to the next screen.
 */
#include "level/Background.h"

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

namespace hs {

Ref<Background> Background::instance;

void Background::Reflect(TypeBuilder<Background>& t) {
  t.Field("bg", &Background::bg);
  t.Field("extent", &Background::extent);
  t.Field("worlds", &Background::worlds);
}

void Background::Awake() {
  instance = this;
  cam = GetComponent<Camera>();
}

void Background::Set(int stage) {
  Rest();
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

void Background::ShowWorld(int stage) {
  Background* b = instance.get();
  if (!b || !b->bg || stage < 1 || stage > static_cast<int>(b->worlds.size())) return;
  const std::string& art = b->worlds[static_cast<size_t>(stage - 1)];
  if (art.empty()) return;
  for (const auto& child : b->bg->children()) {
    if (child->name().rfind("Level", 0) != 0) continue;
    if (auto* sprite = child->GetComponent<SpriteRenderer>()) sprite->SetSprite(art);
  }
}

Vec2 Background::Reach(Vec2 offset, Vec2 extent, Vec2 halfView) {
  // With extent 10 and half view 6 the room is 4, so an offset of 7 becomes 4. A view larger than
  // the picture has room 0 and stays centred.
  const Vec2 room{std::max(0.0f, extent.x - halfView.x), std::max(0.0f, extent.y - halfView.y)};
  return {std::clamp(offset.x, -room.x, room.x), std::clamp(offset.y, -room.y, room.y)};
}

void Background::Follow(Vec2 offset, float zoom) {
  Background* b = instance.get();
  Camera* c = b ? b->cam.get() : nullptr;
  if (!c || b->extent.x <= 0.0f || b->extent.y <= 0.0f) return;
  if (!b->following_) {
    // Where the camera stands now is home: the tablet size is already applied.
    b->following_ = true;
    b->homePosition_ = c->go().position();
    b->homeSize_ = c->orthographicSize;
  }
  const float aspect = c->aspect();
  // The view may grow only as far as the picture goes.
  const float most = std::min(b->extent.y, b->extent.x / std::max(aspect, 1e-3f));
  const float size = std::min(b->homeSize_ * std::max(zoom, 0.0f), most);
  const Vec2 reach = Reach(offset, b->extent, {size * aspect, size});
  c->go().SetPosition(b->homePosition_ + reach);
  c->SetOrthographicSize(size);
}

void Background::Rest() {
  Background* b = instance.get();
  if (!b || !b->following_) return;
  b->following_ = false;
  if (Camera* c = b->cam.get()) {
    c->go().SetPosition(b->homePosition_);
    c->SetOrthographicSize(b->homeSize_);
  }
}

}  // namespace hs
