#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/geometry.h"
#include "engine/texture.h"
#include "engine/tween.h"
#include "presentation/game_play_ui.h"

namespace spider::engine {
class App;
class Button;
class Image;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// One item of the themes dialog: its preview, and under it the price (coins or stars), that
// it is owned, that it is in use, or how getting its pictures goes.
class ThemesItem {
 public:
  enum class ItemStatus : int32_t { InStore = 0, InInventory = 1, InBody = 2 };
  // Getting the item's content package: under way, or ended without it (tap to try again).
  enum class Fetch { None, Downloading, GetAgain };
  struct ItemData {
    int32_t type = 0;
    int32_t id = 0;
    ItemStatus status = ItemStatus::InStore;
    int32_t cost = 0;
  };
  static constexpr int32_t STAR_REQUIRE = 1000000;

  ThemesItem(engine::App& app, engine::Node& parent, const presentation::ArtReader& art);

  void Init(ItemData itemData);
  void Refresh();
  // The flash of a purchase, with the unlock sound played by the caller.
  void UnlockEffect();
  void Place(engine::Vec2 size, engine::Vec2 position);
  void SetPreview(const engine::Sprite& sprite, float aspect);
  void SetFetch(Fetch fetch, float progress = 0);
  // A price the player cannot pay shows in red.
  void SetAffordable(bool affordable);

  engine::Vec2 PreviewSize() const;
  bool IsStar() const { return data.cost >= STAR_REQUIRE; }
  int32_t Price() const { return data.cost % STAR_REQUIRE; }
  Fetch GetFetch() const { return fetch_; }
  std::string StatusText() const;

  engine::Node& GetNode() const { return *node_; }
  engine::Button& GetButton() const { return *button; }

  std::function<void(int32_t type, int32_t id)> OnClick;
  ItemData data;
  engine::Button* button = nullptr;

 private:
  engine::App& app_;
  engine::Node* node_ = nullptr;
  engine::Image* plate_ = nullptr;
  engine::Node* ring_ = nullptr;
  engine::Image* image = nullptr;
  engine::Node* costPanel = nullptr;
  engine::Image* coinImage = nullptr;
  engine::Image* starImage = nullptr;
  engine::Text* costText = nullptr;
  engine::Node* equipPanel = nullptr;
  engine::Text* equipText_ = nullptr;
  engine::Text* stateText_ = nullptr;
  engine::Node* effectCanvas = nullptr;
  engine::Tween flash_;
  engine::Vec2 size_{200, 300};
  float aspect_ = 1.4f;
  Fetch fetch_ = Fetch::None;
  float progress_ = 0;
  bool affordable_ = true;
};

}  // namespace spider::shell
