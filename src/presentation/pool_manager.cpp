/*
 * Hands out cards, stacks and glows from three named pools and records each one in a list until it
 * comes back. A spawn takes a node from its pool, puts it in a clean state and appends it to the
 * matching list; a despawn erases it from that list and then returns it. The lists hold raw
 * pointers, so a view must come back through the despawn that matches its spawn. Destruction
 * returns whatever is still listed.
 */
#include "presentation/pool_manager.h"

#include <algorithm>

#include "base/log.h"
#include "engine/node.h"
#include "presentation/card_view.h"

namespace spider::presentation {

PoolManager::PoolManager(engine::ObjectPool::Factory card, engine::ObjectPool::Factory stack,
                         engine::ObjectPool::Factory glow) {
  pools_.Create(kCard, std::move(card));
  pools_.Create(kStack, std::move(stack));
  pools_.Create(kGlow, std::move(glow));
}

PoolManager::~PoolManager() {
  DespawnAllFakes();
  DespawnAllCardView();
  // Walks a copy, because DespawnHintFx erases from glows_ and would invalidate the loop's
  // iterators.
  for (engine::Node* g : std::vector<engine::Node*>(glows_)) DespawnHintFx(*g);
}

void PoolManager::Prewarm(int cards, int stacks, int glows) {
  pools_.GetPool(kCard)->Prewarm(cards);
  pools_.GetPool(kStack)->Prewarm(stacks);
  pools_.GetPool(kGlow)->Prewarm(glows);
  listCardView_.reserve(cards);
  listCardViewFake_.reserve(cards);
  listCardStockView_.reserve(stacks);
  glows_.reserve(glows);
  prewarmed_ = cards + stacks + glows;
}

int PoolManager::CreatedAfterPrewarm() const {
  int all = 0;
  for (const char* name : {kCard, kStack, kGlow}) all += pools_.GetPool(name)->CountAll();
  // With 100 cards, 5 stacks and 10 glows prewarmed, prewarmed_ is 115; if the pools now count 117
  // objects, the answer is 2.
  return all - prewarmed_;
}

CardView* PoolManager::TakeCard(engine::Node& parent) {
  auto node = pools_.Take(kCard, &parent);
  if (!node) return nullptr;
  auto* view = node->GetComponent<CardView>();
  view->ResetState();
  return view;
}

CardView* PoolManager::SpawnCard(engine::Node& parent) {
  CardView* view = TakeCard(parent);
  if (view) listCardView_.push_back(view);
  return view;
}

CardView* PoolManager::SpawnCardViewFake(engine::Node& parent) {
  CardView* view = TakeCard(parent);
  if (!view) return nullptr;
  view->isFake = true;
  listCardViewFake_.push_back(view);
  return view;
}

// Expects a card from SpawnCard. A fake passed here would stay in listCardViewFake_, and
// DespawnAllFakes would return it a second time.
void PoolManager::DespawnCard(CardView& card) {
  std::erase(listCardView_, &card);
  card.ResetState();
  pools_.Return(card.GetNode());
}

void PoolManager::DespawnCardFakeView(CardView& card) {
  std::erase(listCardViewFake_, &card);
  card.ResetState();
  pools_.Return(card.GetNode());
}

engine::Node* PoolManager::SpawnCardStockView(engine::Node& parent) {
  auto node = pools_.Take(kStack, &parent);
  if (!node) return nullptr;
  node->SetScale(1.0f);
  listCardStockView_.push_back(node.get());
  return node.get();
}

void PoolManager::DespawnCardStock(engine::Node& stack) {
  std::erase(listCardStockView_, &stack);
  pools_.Return(stack);
}

engine::Node* PoolManager::SpawnHintFx(engine::Node& parent) {
  auto node = pools_.Take(kGlow, &parent);
  if (!node) return nullptr;
  node->SetScale(1.0f);
  glows_.push_back(node.get());
  return node.get();
}

void PoolManager::DespawnHintFx(engine::Node& glow) {
  // A second return of the same glow stops here, so the pool gets it back once.
  if (std::find(glows_.begin(), glows_.end(), &glow) == glows_.end()) {
    LogWarning("pool: a glow returned that was not handed out");
    return;
  }
  std::erase(glows_, &glow);
  pools_.Return(glow);
}

// Each despawn erases the element it was given, which is what ends these loops. Fakes and glows
// stay out.
void PoolManager::DespawnAllCardView() {
  while (!listCardView_.empty()) DespawnCard(*listCardView_.back());
  while (!listCardStockView_.empty()) DespawnCardStock(*listCardStockView_.back());
}

void PoolManager::DespawnAllFakes() {
  while (!listCardViewFake_.empty()) DespawnCardFakeView(*listCardViewFake_.back());
}

// Fakes sit in their own list, so a hint copy with the same Id is not found here.
CardView* PoolManager::GetCardSpawned(int32_t id) const {
  for (CardView* v : listCardView_)
    if (v->Id == id) return v;
  return nullptr;
}

}  // namespace spider::presentation
