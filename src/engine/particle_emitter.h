#pragma once

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/geometry.h"
#include "engine/texture.h"

namespace spider::engine {

// A small particle effect: sprites emitted from the node's position, moving in the node's
// space with gravity, fading and resizing over their life. The particle store is made once
// (maxParticles), so a running effect never allocates.
class ParticleEmitter : public Component {
 public:
  struct Settings {
    int maxParticles = 64;
    float rate = 20.0f;         // particles a second while playing; 0 for bursts only
    float duration = 1.0f;      // seconds of emission; <= 0 emits until stopped
    bool loop = false;
    float lifeMin = 0.5f, lifeMax = 1.0f;
    float speedMin = 100.0f, speedMax = 200.0f;
    float angleMin = 0.0f, angleMax = 360.0f;  // degrees, counter-clockwise from +x
    Vec2 gravity{0.0f, -400.0f};
    float startSize = 24.0f, endSize = 8.0f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.0f);
    Vec2 spawnArea{};  // particles start anywhere in this box around the centre
  };

  ParticleEmitter() { Configure(Settings{}); }
  explicit ParticleEmitter(const Settings& settings) { Configure(settings); }

  void Configure(const Settings& settings);
  const Settings& GetSettings() const { return settings_; }
  void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
  void SetSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

  void Play();
  // Stops emitting; living particles finish their lives (or vanish with clear).
  void Stop(bool clear = false);
  void Burst(int count);
  bool IsPlaying() const { return playing_; }
  // Emitting or with particles still alive.
  bool IsAlive() const { return playing_ || alive_ > 0; }
  int AliveCount() const { return alive_; }
  bool playOnEnable = false;

  uint32_t Traits() const override { return kTraitTick | kTraitDraw; }
  void OnEnable() override;
  void OnDisable() override { Stop(true); }
  void Tick(float dt) override;
  void Draw(DrawContext& ctx, const DrawItem& item) override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0.0f, life = 1.0f;
  };
  float Random01();
  float Range(float a, float b) { return a + (b - a) * Random01(); }
  void Emit();

  Settings settings_;
  Sprite sprite_;
  std::vector<Particle> particles_;
  int alive_ = 0;
  bool playing_ = false;
  float elapsed_ = 0.0f;
  float carry_ = 0.0f;
  uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace spider::engine
