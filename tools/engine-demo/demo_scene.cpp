/*
 * Builds a small interactive scene: three cards to drag onto three slots, a card in endless
 * flight, a button that counts clicks and a line of text. RegisterDemoScene gives the app a
 * builder, and each run of it makes a new DemoScene that Build fills with pointers to the nodes.
 * The drag, click and back handlers later write their results into that same object. The drag and
 * click handlers hold plain references to it, so it must live as long as the nodes can receive
 * input.
 */
#include "demo_scene.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/box_collider.h"
#include "engine/button.h"
#include "engine/canvas_scaler.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/number_format.h"
#include "engine/pointer_handler.h"
#include "engine/text.h"
#include "engine/tween_manager.h"

namespace spider::demo {
namespace {

using namespace engine;

constexpr Vec2 kCardSize{200, 280};
constexpr uint32_t kTable = 0x1E6B3A;

// A plain card face: white with a coloured border and a centre mark.
std::shared_ptr<Texture> MakeCardTexture(App& app, uint32_t mark) {
  const int w = static_cast<int>(kCardSize.x), h = static_cast<int>(kCardSize.y);
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  // Moves the 0xRRGGBB colour up one byte and adds full alpha: 0xC0392B becomes 0xC0392BFF.
  const uint32_t markRgba = (mark << 8) | 0xFF;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool border = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
      // Both bounds are exclusive, so on the 200 by 280 card the mark covers x 71 to 129 and y 111
      // to 169.
      const bool centre = x > w / 2 - 30 && x < w / 2 + 30 && y > h / 2 - 30 && y < h / 2 + 30;
      px[static_cast<size_t>(y * w + x)] = border || centre ? markRgba : 0xFFFFFFFFu;
    }
  return app.Textures().FromPixels(px.data(), w, h);
}

Node& Box(Node& parent, const char* name, Vec2 position, Vec2 size) {
  Node& n = parent.AddChild(name);
  n.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
  return n;
}

// The handlers run long after this function returns, so the two positions they share live on the
// heap, owned by the lambdas. The index picks the card's entry in landedSlot, which Build adds
// right after this call, before any drag can end.
void MakeDraggable(App& app, DemoScene& scene, Node& card, int index) {
  auto& drag = card.AddComponent<PointerListener>();
  auto start = std::make_shared<Vec2>();
  auto grab = std::make_shared<Vec2>();
  drag.onDown = [&app, &card, start, grab](const PointerEvent& e) {
    // A card may be caught while still gliding from an earlier drop. Its move is completed first,
    // so that the start position is its resting place and the tween does not pull against the
    // drag.
    app.Tweens().CompleteRunning(card, TweenKind::WorldPos);
    *start = card.WorldPosition();
    *grab = card.WorldPosition() - e.position;
    card.SetAsLastSibling();
  };
  // The offset keeps the card from jumping to the pointer. Grabbed at (500, 600) with its centre
  // at (480, 650), the offset is (-20, 50), so a pointer at (700, 600) puts the card at (680,
  // 650).
  drag.onDrag = [&card, grab](const PointerEvent& e) { card.SetWorldPosition(e.position + *grab); };
  drag.onBeginDrag = [](const PointerEvent&) {};
  drag.onEndDrag = [&app, &scene, &card, start, index](const PointerEvent&) {
    const Vec2 scale = scene.canvas->WorldScale();
    // kCardSize is in canvas units while the query works in world units, hence the scaling.
    const auto hits = OverlapBox(*scene.canvas, card.WorldPosition(), kCardSize.Scaled(scale), "Card");
    for (const auto& hit : hits) {
      // The first hit tagged "Pile" decides and the return ends the search, so a card over two
      // slots goes to the one OverlapBox lists first.
      if (hit.node->Tag() != "Pile") continue;
      for (size_t s = 0; s < scene.slots.size(); ++s)
        if (scene.slots[s] == hit.node) scene.landedSlot[static_cast<size_t>(index)] = static_cast<int>(s);
      app.Tweens().Move(card, hit.node->WorldPosition(), 0.15f);
      return;
    }
    scene.landedSlot[static_cast<size_t>(index)] = -1;
    app.Tweens().Move(card, *start, 0.1f).SetEase(Ease::Linear);
  };
}

void Build(App& app, Node& root, DemoScene& scene) {
  Node& canvas = root.AddChild("Canvas");
  // Sized now, so that world positions computed while building are right.
  canvas.AddComponent<CanvasScaler>(Vec2{1080, 1920}, 0.5f).Apply(app.ScreenSize());
  scene.canvas = &canvas;

  Node& bg = canvas.AddChild("Background");
  bg.Stretch();
  bg.AddComponent<Image>().color = Color::Hex(kTable);
  // The background fills the canvas, so it is kept from taking pointer events itself.
  bg.GetComponent<Image>()->raycastTarget = false;
  scene.background = &bg;

  Node& title = Box(canvas, "Greeting", {0, 800}, {1000, 120});
  scene.greeting = &title.AddComponent<Text>("Xin chào! Chơi bài nhện", 64.0f);

  for (int i = 0; i < 3; ++i) {
    // The slots stand at x -300, 0 and 300, above the cards' starting places, and are 20 units
    // larger than a card each way.
    Node& slot = Box(canvas, "Slot", {-300.0f + 300.0f * static_cast<float>(i), 300}, kCardSize + Vec2{20, 20});
    slot.SetTag("Pile");
    slot.AddComponent<Image>().color = Color::Hex(0x0F3D20);
    slot.GetComponent<Image>()->raycastTarget = false;
    // "Card" must be the same string that onEndDrag passes to OverlapBox, and the tag above the
    // one it tests, or drops on the slot go unnoticed.
    slot.AddComponent<BoxCollider>("Card");
    scene.slots.push_back(&slot);
  }
  const uint32_t marks[] = {0xC0392B, 0x2C3E50, 0x8E44AD};
  for (int i = 0; i < 3; ++i) {
    Node& card = Box(canvas, "Card", {-300.0f + 300.0f * static_cast<float>(i), -200}, kCardSize);
    card.AddComponent<Image>().SetTexture(MakeCardTexture(app, marks[i]));
    MakeDraggable(app, scene, card, i);
    scene.cards.push_back(&card);
    // One entry per card, in the order of scene.cards; -1 means on no slot.
    scene.landedSlot.push_back(-1);
  }

  Node& flyer = Box(canvas, "Flyer", {-400, -550}, kCardSize * 0.5f);
  flyer.AddComponent<Image>().SetTexture(MakeCardTexture(app, 0xE67E22));
  flyer.GetComponent<Image>()->raycastTarget = false;
  scene.flyer = &flyer;
  const Vec2 to = canvas.LocalToWorld({400, -550});
  // The target and the jump height are both turned into world units, which relies on the scaler
  // having been applied at the top.
  scene.flight = app.Tweens().Jump(flyer, to, 150.0f * canvas.WorldScale().y, 2, 1.5f).SetLoops(-1, LoopType::Yoyo);

  Node& button = Box(canvas, "Button", {0, -780}, {420, 130});
  button.AddComponent<Image>().color = Color::Hex(0x2980B9);
  auto& b = button.AddComponent<Button>();
  Node& label = button.AddChild("Label");
  label.Stretch();
  scene.counter = &label.AddComponent<Text>("Clicks: 0", 48.0f);
  b.onClick.Connect([&scene] {
    ++scene.clicks;
    scene.counter->SetText("Clicks: " + FormatGrouped(static_cast<int64_t>(scene.clicks)));
  });
  scene.button = &button;
}

}  // namespace

void RegisterDemoScene(App& app, std::shared_ptr<DemoScene>& out) {
  // Captures the caller's pointer by reference, so that pointer must outlive every load of the
  // scene.
  app.RegisterScene(kDemoSceneName, [&out](App& a, Node& root) {
    out = std::make_shared<DemoScene>();
    DemoScene& scene = *out;
    Build(a, root, scene);
    // The back handler is connected to the app, not to a node, so it can be called after its
    // DemoScene has been replaced. The weak pointer then yields nothing and the press is ignored,
    // while a shared one would keep the old state alive.
    std::weak_ptr<DemoScene> weak = out;
    a.onBack.Connect([weak] {
      if (auto s = weak.lock()) ++s->backPresses;
    });
  });
}

}  // namespace spider::demo
