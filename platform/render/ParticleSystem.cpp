/*
 * Simulates and draws particles. Play arms the delay, cycle clock, emission carry and burst flags;
 * Update then feeds frame time to Advance, which cuts it into short steps. Each Step moves and
 * retires the living particles before it emits new ones through EmitOne. Two flags steer this:
 * emitting_ says whether new particles come, playing_ whether Update advances the system at all,
 * so a stopped system runs on until its last particle dies. Draw only reads the particles and
 * builds one mesh for them.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace hs {

namespace {

// What data may ask of one system: more would stall a frame (and an hour is a long effect).
constexpr int kMaxParticles = 100000;
constexpr double kMaxSeconds = 3600.0;

// Long advances are cut into steps this short so fast particles still curve under gravity.
constexpr float kMaxStep = 1.0f / 30.0f;

// Anything but an array of exactly two numbers falls back to (0, -9.81).
Vec2 ReadGravity() {
  const auto& g = Settings::Get("physics/gravity");
  if (g.is_array() && g.size() == 2 && g[0].is_number() && g[1].is_number()) {
    return {g[0].get<float>(), g[1].get<float>()};
  }
  return {0.0f, -9.81f};
}

// Every system asks every step; the settings seldom change.
Vec2 Gravity() {
  static unsigned long long readAt = 0;
  static Vec2 gravity;
  // The cached value is shared by all systems and read again only when the settings' generation
  // has moved on.
  if (readAt != Settings::Generation()) {
    gravity = ReadGravity();
    readAt = Settings::Generation();
  }
  return gravity;
}

}  // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Inherit<Renderer>();
  t.Field("duration", &ParticleSystem::duration, 0.0, kMaxSeconds);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("startDelay", &ParticleSystem::startDelay, 0.0, kMaxSeconds);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("startRotation", &ParticleSystem::startRotation);
  t.Field("angularVelocity", &ParticleSystem::angularVelocity);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("gravityModifier", &ParticleSystem::gravityModifier, -1000.0, 1000.0);
  t.Field("simulationSpace", &ParticleSystem::simulationSpace);
  t.Field("maxParticles", &ParticleSystem::maxParticles, 0, kMaxParticles);
  t.Field("rateOverTime", &ParticleSystem::rateOverTime, 0.0, kMaxParticles);
  t.Field("bursts", &ParticleSystem::bursts);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("direction", &ParticleSystem::direction);
  t.Field("shapeAngle", &ParticleSystem::shapeAngle);
  t.Field("shapeRadius", &ParticleSystem::shapeRadius, 0.0, 1.0e6);
  t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
  t.Field("sprite", &ParticleSystem::sprite);
  t.Method("Play", [](ParticleSystem& p, const Json&) { p.Play(); });
  t.Method("Stop", [](ParticleSystem& p, const Json&) { p.Stop(); });
  t.Method("Clear", [](ParticleSystem& p, const Json&) { p.Clear(); });
  t.Method("Emit", [](ParticleSystem& p, const Json& arg) {
    // Clamped while still a double, since converting an out-of-range double to int is undefined. A
    // fraction is cut off (2.9 emits 2), and an argument that is not a number emits one.
    p.Emit(arg.is_number() ? static_cast<int>(std::clamp(arg.get<double>(), 0.0, double(kMaxParticles))) : 1);
  });
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play(false);
}

std::vector<ParticleSystem*> ParticleSystem::WithChildren(bool withChildren) {
  if (!withChildren) return {this};
  return go().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : WithChildren(withChildren)) {
    // A system that is already emitting keeps its clock. One that was stopped with particles still
    // out starts a new cycle and keeps those particles.
    if (p->playing_ && p->emitting_) continue;
    p->playing_ = true;
    p->emitting_ = true;
    p->delayLeft_ = p->startDelay;
    p->cycleTime_ = 0.0f;
    p->emitCarry_ = 0.0f;
    p->burstDone_.assign(p->bursts.size(), false);
  }
}

void ParticleSystem::Stop(bool withChildren) {
  for (ParticleSystem* p : WithChildren(withChildren)) {
    p->emitting_ = false;
    // With particles still out, playing_ stays set so that Update keeps moving them; Step clears
    // it once they are gone.
    if (p->particles_.empty()) p->playing_ = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : WithChildren(withChildren)) p->particles_.clear();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  for (ParticleSystem* p : WithChildren(withChildren)) {
    if (restart) {
      p->particles_.clear();
      // Play skips a system that is playing and emitting, so the flag must drop first for the
      // restart to take hold. Play gets false because this loop already visits the children.
      p->playing_ = false;
      p->Play(false);
    } else if (!p->playing_ && !p->particles_.empty()) {
      p->playing_ = true;  // particles left from a stop still move
    }
    p->Advance(t);
  }
}

void ParticleSystem::Emit(int count) {
  // Past the cap EmitOne does nothing, so the loop stops there.
  count = std::min(count, maxParticles - particleCount());
  for (int i = 0; i < count; ++i) EmitOne();
  // Lets Update move these particles without Play. emitting_ is left as it was, so a system that
  // was idle goes idle again when they die.
  if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::Update() {
  if (playing_) Advance(Time::deltaTime());
}

void ParticleSystem::Advance(float dt) {
  // A frame of 0.05 s runs as steps of 0.0333 and 0.0167; the threshold ignores a remainder left
  // by float rounding.
  while (dt > 1e-7f) {
    const float step = std::min(dt, kMaxStep);
    Step(step);
    dt -= step;
  }
}

void ParticleSystem::Step(float dt) {
  // Age and move what is out.
  const Vec2 g = Gravity() * gravityModifier;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  // Retiring comes before emission, so dead particles free their room under maxParticles within
  // the same step, and newborn ones start at age 0 without being moved yet.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!emitting_) {
    if (particles_.empty()) playing_ = false;
    return;
  }
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0f) return;
    // Only the time past the delay emits: with 0.01 s of delay left, a step of 0.033 s leaves
    // 0.023 s.
    dt = -delayLeft_;
    delayLeft_ = 0.0f;
  }
  if (burstDone_.size() != bursts.size()) burstDone_.resize(bursts.size(), false);  // bursts changed
  // The floor keeps the loop below finite: a looping cycle of length zero would give chunks of
  // zero and never use up the time left.
  const float cycle = std::max(duration, 1e-3f);
  float left = dt;
  while (left > 0.0f && emitting_) {
    // A chunk stops at the end of the cycle. With a duration of 1 s and the clock at 0.99, a step
    // of 0.033 gives 0.01 to this cycle and, when looping, 0.023 to the next.
    const float chunk = std::min(left, cycle - cycleTime_);
    const float from = cycleTime_;
    cycleTime_ += chunk;
    left -= chunk;
    emitCarry_ += rateOverTime * chunk;
    if (emitCarry_ >= 1.0f - 1e-4f) {  // steps of a thirtieth add up a hair short
      // Whole particles are taken at once (one at a time, a big carry would never go down), and
      // past the cap EmitOne would do nothing.
      const float whole = std::floor(emitCarry_ + 1e-4f);
      emitCarry_ -= whole;
      const int room = std::max(0, maxParticles - particleCount());
      // Compared as floats before the cast, because a huge carry would not fit an int. Particles
      // beyond the room are dropped, not owed, as the carry has already been reduced by the full
      // number.
      const int count = whole < static_cast<float>(room) ? static_cast<int>(whole) : room;
      for (int k = 0; k < count; ++k) EmitOne();
    }
    for (size_t i = 0; i < bursts.size(); ++i) {
      // Both ends count, so bursts at time 0 and at the very end of the cycle fire. The flag stops
      // one that falls on the border of two chunks from firing twice.
      if (!burstDone_[i] && bursts[i].time >= from && bursts[i].time <= cycleTime_) {
        burstDone_[i] = true;
        const int count = std::min(bursts[i].count, maxParticles - particleCount());
        for (int k = 0; k < count; ++k) EmitOne();
      }
    }
    if (cycleTime_ >= cycle - 1e-6f) {
      if (looping) {
        cycleTime_ = 0.0f;
        burstDone_.assign(bursts.size(), false);
      } else {
        // This also ends the loop, so time left over in the step emits nothing.
        emitting_ = false;
      }
    }
  }
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  RandomGenerator& rng = engine().random();
  // A range with equal ends takes no number from the shared generator, so widening one shifts the
  // random sequence for everything drawn after it.
  const auto draw = [&](const FloatRange& r) { return r.min == r.max ? r.min : rng.Range(r.min, r.max); };
  Particle p;
  float angle = direction;
  Vec2 offset;
  if (shape == ParticleShape::Circle) {
    angle = rng.Range(0.0f, 360.0f);
    // Circle particles are born on the rim and fly straight outward, as the same angle sets both
    // offset and direction.
    offset = Vec2{1.0f, 0.0f}.Rotated(angle) * shapeRadius;
  } else {
    // shapeAngle is the spread to each side: direction 90 with angle 25 gives 65 to 115 degrees.
    angle += rng.Range(-shapeAngle, shapeAngle);
    if (shapeRadius > 0.0f) {
      // The square root spreads births evenly over the disc's area: a quarter of the values fall
      // below 0.25 and land within half the radius, which holds a quarter of the area.
      offset = Vec2{1.0f, 0.0f}.Rotated(rng.Range(0.0f, 360.0f)) * (shapeRadius * std::sqrt(rng.Value()));
    }
  }
  Vec2 dir = Vec2{1.0f, 0.0f}.Rotated(angle);
  if (simulationSpace == ParticleSimulationSpace::World) {
    // Born in the object's frame, then left in the world.
    dir = go().TransformVector(dir).Normalized();
    p.position = go().TransformPoint(offset);
  } else {
    p.position = offset;
  }
  p.velocity = dir * draw(startSpeed);
  // Draw divides age by lifetime, so it must not be zero.
  p.lifetime = std::max(draw(startLifetime), 1e-3f);
  p.size = draw(startSize);
  p.rotation = draw(startRotation);
  p.angularVelocity = draw(angularVelocity);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Draw(RenderDevice& device, const CameraView& view) {
  if (particles_.empty() || device.drawsNothing()) return;
  const float ppu = view.pixelsPerUnit();
  float largest = 0.0f;
  // One texture serves the whole mesh, so it is requested for the largest start size.
  for (const Particle& p : particles_) largest = std::max(largest, p.size);
  SDL_Texture* texture =
      sprite.empty() ? device.art().SoftDot() : device.art().Texture(sprite, largest * ppu, largest * ppu);
  const Vec2 aspect = sprite.empty() ? Vec2{1.0f, 1.0f} : [&] {
    const Vec2 s = ArtSizes::WorldSize(sprite);
    // Dividing by the longer side fits the art into the particle's size: art of 2 by 1 units gives
    // (1, 0.5).
    const float m = std::max(s.x, s.y);
    return m > 0.0f ? s / m : Vec2{1.0f, 1.0f};
  }();
  const bool local = simulationSpace == ParticleSimulationSpace::Local;
  const Vec2 scale = local ? go().lossyScale() : Vec2{1.0f, 1.0f};
  // Local particles move with their object as it is drawn; world ones stay where they flew.
  const float drawnRotation = local ? device.DrawnRotation(go()) : 0.0f;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve(particles_.size() * 4);
  idx.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    const float life = Clamp01(p.age / p.lifetime);
    const Color c = p.color * EvaluateGradient(colorOverLifetime, life) * material.color;
    if (c.a <= 0.0f) continue;
    const float size =
        p.size * EvaluateCurve(sizeOverLifetime, life) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (size <= 0.0f) continue;
    const Vec2 world = local ? device.DrawnPoint(go(), p.position) : p.position;
    const Vec2 centre = view.WorldToPixel(world);
    const float spin = local ? p.rotation + drawnRotation : p.rotation;
    // Pixel y runs downward, so the angle is negated to keep the turn the same way round as in the
    // world.
    const Vec2 ax = Vec2{0.5f * size * aspect.x * ppu, 0.0f}.Rotated(-spin);
    const Vec2 ay = Vec2{0.0f, 0.5f * size * aspect.y * ppu}.Rotated(-spin);
    const SDL_Color sc = ToSdlColor(c);
    // Taken from the vertex count, not the particle's index, since invisible particles are skipped
    // above.
    const int base = static_cast<int>(v.size());
    const Vec2 q[4] = {centre - ax + ay, centre + ax + ay, centre + ax - ay, centre - ax - ay};
    v.push_back({{q[0].x, q[0].y}, sc, {0, 1}});
    v.push_back({{q[1].x, q[1].y}, sc, {1, 1}});
    v.push_back({{q[2].x, q[2].y}, sc, {1, 0}});
    v.push_back({{q[3].x, q[3].y}, sc, {0, 0}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  device.DrawTriangles(texture, v, idx);
}

}  // namespace hs
