#pragma once

// Internal records of the tween manager; not part of the engine's interface.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween.h"
#include "engine/tween_manager.h"

namespace spider::engine {

struct TweenManager::Tweener {
  TweenKind kind = TweenKind::Callback;
  Ease ease = kDefaultEase;
  uint8_t axes = 3;  // bit 0: x, bit 1: y
  bool began = false;
  bool fired = false;  // callbacks
  bool hasOwner = false;
  double start = 0.0;
  double duration = 0.0;
  float lastFraction = -1.0f;
  std::weak_ptr<void> owner;
  void* target = nullptr;
  const Node* node = nullptr;
  std::array<float, 4> from{};
  std::array<float, 4> to{};
  float power = 0.0f;  // punch elasticity, jump height
  int count = 0;       // punch vibrato, jump count
  std::function<void(float)> setter;
  std::function<void()> callback;
};

struct TweenManager::Data {
  uint32_t generation = 0;
  uint64_t serial = 0;
  bool alive = false;
  bool inFreeList = false;
  bool started = false;
  bool busy = false;
  bool completeRequested = false;
  bool isSequence = false;
  Ease sequenceEase = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  int loops = 1;
  int cycle = 0;
  double delay = 0.0;
  double length = 0.0;
  double lastAppendAt = 0.0;
  double elapsed = 0.0;
  std::vector<Tweener> items;  // in timeline order
  std::function<void()> onComplete;

  void Insert(Tweener&& tweener);
};

}  // namespace spider::engine
