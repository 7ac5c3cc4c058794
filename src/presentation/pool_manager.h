#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object_pool.h"

namespace spider::engine {
class Node;
}

namespace spider::presentation {

class CardView;

// Every reusable view of the board: card views, their fake copies for hints, stock stacks
// and glows. Made ahead of time (Prewarm), so nothing is created during play; the lists say
// what is handed out, and the board finds a card's view only through GetCardSpawned.
class PoolManager {
 public:
  static constexpr const char* kCard = "Card";
  static constexpr const char* kStack = "Stack";
  static constexpr const char* kGlow = "Glow";

  PoolManager(engine::ObjectPool::Factory card, engine::ObjectPool::Factory stack, engine::ObjectPool::Factory glow);
  ~PoolManager();
  PoolManager(const PoolManager&) = delete;
  PoolManager& operator=(const PoolManager&) = delete;

  void Prewarm(int cards, int stacks, int glows);

  CardView* SpawnCard(engine::Node& parent);
  CardView* SpawnCardViewFake(engine::Node& parent);
  void DespawnCard(CardView& card);
  void DespawnCardFakeView(CardView& card);
  engine::Node* SpawnCardStockView(engine::Node& parent);
  void DespawnCardStock(engine::Node& stack);
  engine::Node* SpawnHintFx(engine::Node& parent);
  void DespawnHintFx(engine::Node& glow);
  // Every card view and stack back to the pool; the lists start empty.
  void DespawnAllCardView();
  void DespawnAllFakes();

  // The card view (not fake) of that card, or none.
  CardView* GetCardSpawned(int32_t id) const;
  const std::vector<CardView*>& ListCardView() const { return listCardView_; }
  const std::vector<CardView*>& ListCardViewFake() const { return listCardViewFake_; }
  const std::vector<engine::Node*>& ListCardStockView() const { return listCardStockView_; }
  // The stack a press on the stock deals from: the last handed out.
  engine::Node* GetStockCardSpawned() const { return listCardStockView_.empty() ? nullptr : listCardStockView_.back(); }

  const engine::ObjectPools& Pools() const { return pools_; }
  // Objects made since the pools were prewarmed (0 while play creates nothing).
  int CreatedAfterPrewarm() const;

 private:
  CardView* TakeCard(engine::Node& parent);
  engine::ObjectPools pools_;
  std::vector<CardView*> listCardView_;
  std::vector<CardView*> listCardViewFake_;
  std::vector<engine::Node*> listCardStockView_;
  std::vector<engine::Node*> glows_;
  int prewarmed_ = 0;
};

}  // namespace spider::presentation
