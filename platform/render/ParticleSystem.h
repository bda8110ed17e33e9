// Particles: small sprites emitted from the object's position at a rate and in bursts, flying
// with a start speed under gravity and fading or shrinking over their life. The system advances
// itself by scaled frame time; Simulate advances it by hand (effects that must move while the game
// is frozen). Every random draw comes from the engine's seeded generator.
#pragma once

#include "platform/engine/Tintable.h"
#include "platform/render/Renderer.h"

#include <string>
#include <vector>

namespace hs {

/// Where particles live once emitted: they follow the object (Local) or stay where they were
/// born (World).
enum class ParticleSimulationSpace { Local = 0, World = 1 };
/// Cone: directions within `shapeAngle` degrees of `direction`; Circle: every direction, born on a
/// circle of `shapeRadius`.
enum class ParticleShape { Cone = 0, Circle = 1 };

/// `count` particles at `time` seconds into each cycle of the system.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
};

class ParticleSystem final : public Renderer, public Tintable {
 public:
  // --- main ---
  float duration = 5.0f;  ///< seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  FloatRange startLifetime{5.0f};
  FloatRange startSpeed{5.0f};       ///< world units per second
  FloatRange startSize{1.0f};        ///< world units
  FloatRange startRotation{0.0f};    ///< degrees
  FloatRange angularVelocity{0.0f};  ///< degrees per second
  Color startColor = Color::White();
  float gravityModifier = 0.0f;  ///< share of the physics gravity that pulls the particles
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  int maxParticles = 1000;
  // --- emission ---
  float rateOverTime = 10.0f;  ///< particles per second while emitting
  std::vector<ParticleBurst> bursts;
  // --- shape ---
  ParticleShape shape = ParticleShape::Cone;
  float direction = 90.0f;   ///< degrees, counter-clockwise from +x (90 is up), object's frame
  float shapeAngle = 25.0f;  ///< half the cone's opening, degrees
  float shapeRadius = 0.0f;  ///< world units
  // --- over life ---
  std::vector<ColorKey> colorOverLifetime;  ///< multiplies the start colour; empty keeps it
  std::vector<CurveKey> sizeOverLifetime;   ///< multiplies the start size; empty keeps it
  // --- look ---
  std::string sprite;  ///< art path; empty draws soft round dots

  static void Reflect(TypeBuilder<ParticleSystem>& t);

  void Play(bool withChildren = true);
  /// Stops emitting; particles already out live on.
  void Stop(bool withChildren = true);
  /// Removes every particle.
  void Clear(bool withChildren = true);
  /// Advances by `t` seconds now (and the child systems when asked); `restart` starts from the
  /// beginning first. The system keeps its playing state.
  void Simulate(float t, bool withChildren = true, bool restart = true);
  /// Emits `count` particles at once.
  void Emit(int count);

  /// True from Play until it has stopped emitting and its last particle died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current cycle.
  float time() const { return cycleTime_; }

  Color GetColor() const override { return startColor; }
  void SetColor(Color c) override { startColor = c; }

  void Awake() override;
  void Update() override;
  void Draw(RenderDevice& device, const CameraView& view) override;

  struct Particle {
    Vec2 position;  ///< world (World space) or object-local (Local space)
    Vec2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  void Advance(float dt);
  void Step(float dt);
  void EmitOne();
  std::vector<ParticleSystem*> WithChildren(bool withChildren);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float delayLeft_ = 0.0f;
  float cycleTime_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<bool> burstDone_;
};

}  // namespace hs
