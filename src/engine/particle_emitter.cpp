/*
 * Simulates and draws short-lived particles in a fixed array whose first alive_ entries are the
 * living ones. Tick ages and moves them, then emits more while playing; Draw works out size and
 * colour from age. Removal fills the gap with the last living particle, so drawing order may
 * change.
 */
#include "engine/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/draw_context.h"

namespace spider::engine {

void ParticleEmitter::Configure(const Settings& settings) {
  settings_ = settings;
  settings_.maxParticles = std::clamp(settings_.maxParticles, 0, 100000);
  // Refilling the store discards living particles, so alive_ must be reset with it.
  particles_.assign(static_cast<size_t>(settings_.maxParticles), Particle{});
  alive_ = 0;
}

float ParticleEmitter::Random01() {
  // xorshift32: cheap, seedable, and the same on every machine.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result reaches 0 but never 1. The state must stay
  // nonzero, or the shifts would yield zero forever.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEmitter::Play() {
  playing_ = true;
  elapsed_ = 0.0f;
  carry_ = 0.0f;
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  if (clear) alive_ = 0;
}

void ParticleEmitter::Emit() {
  // A full store drops the new particle.
  if (alive_ >= static_cast<int>(particles_.size())) return;
  Particle& p = particles_[static_cast<size_t>(alive_++)];
  const float angle = Range(settings_.angleMin, settings_.angleMax) * std::numbers::pi_v<float> / 180.0f;
  const float speed = Range(settings_.speedMin, settings_.speedMax);
  p.position = {Range(-0.5f, 0.5f) * settings_.spawnArea.x, Range(-0.5f, 0.5f) * settings_.spawnArea.y};
  p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  p.age = 0.0f;
  // The minimum life keeps Draw from dividing by zero.
  p.life = std::max(0.01f, Range(settings_.lifeMin, settings_.lifeMax));
}

void ParticleEmitter::Burst(int count) {
  for (int i = 0; i < count; ++i) Emit();
}

void ParticleEmitter::Tick(float dt) {
  if (dt <= 0.0f) return;
  // Age and move; a dead particle is swapped with the last living one.
  for (int i = 0; i < alive_;) {
    Particle& p = particles_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // The index stays put because the particle moved here has not been aged this tick.
      p = particles_[static_cast<size_t>(--alive_)];
      continue;
    }
    p.velocity += settings_.gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  elapsed_ += dt;
  if (settings_.rate > 0.0f) {
    // Fractions carry over between ticks: rate 20 at dt 0.016 adds 0.32, so the fourth tick
    // reaches 1.28, emits one and keeps 0.28.
    carry_ += settings_.rate * dt;
    while (carry_ >= 1.0f) {
      carry_ -= 1.0f;
      Emit();
    }
  }
  // Looping subtracts the duration instead of zeroing, which preserves the overshoot.
  if (settings_.duration > 0.0f && elapsed_ >= settings_.duration) {
    if (settings_.loop)
      elapsed_ -= settings_.duration;
    else
      playing_ = false;
  }
}

void ParticleEmitter::Draw(DrawContext& ctx, const DrawItem& item) {
  for (int i = 0; i < alive_; ++i) {
    const Particle& p = particles_[static_cast<size_t>(i)];
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const float size = Lerp(settings_.startSize, settings_.endSize, t);
    if (size <= 0.0f) continue;
    const Color c = Lerp(settings_.startColor, settings_.endColor, t);
    const SDL_Color tint{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * item.alpha)};
    const Rect local{p.position.x - size * 0.5f, p.position.y - size * 0.5f, size, size};
    if (sprite_.Empty())
      FillRect(ctx, item.world, local, tint);
    else
      DrawTextureRect(ctx, item.world, local, sprite_.texture.get(), sprite_.rect, tint);
  }
}

}  // namespace spider::engine
