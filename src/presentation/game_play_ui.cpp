// The gameplay screen: building the scene, the layout, the pictures, the HUD and the
// buttons, and the frame's work.
#include "presentation/game_play_ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/log.h"
#include "content/load_asset_bundles.h"
#include "content/localization_manager.h"
#include "core/player_actions.h"
#include "engine/app.h"
#include "engine/box_collider.h"
#include "engine/data_folders.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/pointer_handler.h"
#include "engine/text.h"
#include "engine/texture_cache.h"
#include "engine/tween_manager.h"
#include "presentation/board_hud.h"
#include "presentation/board_text_info.h"
#include "presentation/node_place.h"
#include "presentation/pool_manager.h"
#include "presentation/sound_manager.h"
#include "presentation/sprite_scaler.h"
#include "presentation/x_button.h"

namespace spider::presentation {

using engine::Node;
using engine::Vec2;

namespace {

// Takes every touch over its node's rectangle, so the board's own handler sees presses that
// no button took.
class TouchArea : public engine::Component {
 public:
  // The area has no picture of its own. It carries the raycast trait and counts as a target as
  // long as it is enabled.
  uint32_t Traits() const override { return engine::kTraitRaycast; }
  bool IsRaycastTarget() const override { return Enabled(); }
};

}  // namespace

// The reader returned keeps a reference to the texture cache, so the cache must outlive it. A name
// is looked for under 2x and then 1x, and an empty sprite comes back when neither gives a picture.
ArtReader ArtFolderReader(engine::TextureCache& textures, const std::filesystem::path& artRoot) {
  // Held weakly: a picture the board only cuts to its size (the glows) is not kept at 2x, and
  // is read again when the layout changes.
  struct Held {
    std::weak_ptr<engine::Texture> texture;
    // Set once no scale gave a picture. The name is then answered from memory for the life of the
    // reader, so a file added later is not noticed.
    bool missing = false;
  };
  // Shared, because copying the std::function copies its captures: all copies of the reader then
  // use one cache.
  auto cache = std::make_shared<std::map<std::string, Held>>();
  return [&textures, artRoot, cache](const std::string& name) -> engine::Sprite {
    Held& held = (*cache)[name];
    if (held.missing) return {};
    // Somebody still holds the texture, so it is wrapped again without reading or decoding the
    // file.
    if (auto texture = held.texture.lock()) return engine::Sprite::Whole(std::move(texture));
    engine::Sprite sprite;
    // For "ui/hint_glow" this tries 2x/ui/hint_glow.png under the art root, then
    // 1x/ui/hint_glow.png. A file that is there but does not decode also falls through to the next
    // scale.
    for (const char* scale : {"2x", "1x"}) {
      const auto bytes = engine::DataFolders::ReadFile(artRoot / scale / (name + ".png"));
      if (!bytes) continue;
      if (auto texture = textures.Decode(*bytes)) {
        sprite = engine::Sprite::Whole(texture);
        break;
      }
    }
    held.texture = sprite.texture;
    held.missing = sprite.Empty();
    return sprite;
  };
}

// The order matters. The scene comes first because the hooks write to its images and read the
// pool; the hooks are then moved into art_; the layout comes last because it asks art_ for
// pictures, which may arrive at once and run the hooks inside that call.
GamePlayUI::GamePlayUI(GamePlayContext ctx, Node& parent) : ctx_(std::move(ctx)) {
  rootOwner_ = Node::Create("GamePlayUI");
  rootOwner_->SetParent(&parent);
  root_ = rootOwner_.get();
  root_->Stretch();
  BuildScene();
  CardArt::Hooks hooks;
  hooks.onFaces = [this] { MarkDirty(); };
  hooks.onBack = [this] {
    // Stacks already on the table hold the old back, so each gets the new one here; the cards pick
    // theirs up through the dirty mark.
    for (Node* stack : pool_->ListCardStockView()) ShowBackOn(*stack->GetComponent<engine::Image>());
    MarkDirty();
  };
  hooks.onPileMarker = [this] {
    for (PileView& pv : listPileView_) {
      pv.BaseImage->SetSprite(art_->PileMarker());
      pv.imgHintAfk->SetSprite(art_->PileMarker());
    }
    for (engine::Image* slot : slotImages_) slot->SetSprite(art_->PileMarker());
    redraw_ = true;
  };
  hooks.onInterface = [this] { ApplyInterfaceArt(); };
  hooks.onTable = [this](const engine::Sprite& table) {
    imgBg_->SetSprite(table);
    // The green set in BuildScene stood in for the table and would tint the picture, so the colour
    // goes back to white.
    imgBg_->color = engine::Color::White();
    redraw_ = true;
  };
  art_ = std::make_unique<CardArt>(ctx_.app, ctx_.bundles, [this](const std::string& name) { return Art(name); },
                                   std::move(hooks));
  views_.assign(128, nullptr);
  flights_.reserve(64);
  finished_.reserve(64);
  spacingScratch_.reserve(104);
  padScratch_.reserve(104);
  hintCards_.reserve(32);
  update_ = ctx_.app.onUpdate.Connect([this](double dt) { Update(dt); });
  event_ = ctx_.app.onEvent.Connect([this](const SDL_Event& e) { OnEvent(e); });
  // Only a mark: the next Update lays out once, however many size events came before it.
  resize_ = ctx_.app.onResize.Connect([this](Vec2) { layoutPending_ = true; });
  // Waiting keys count only once the board is free to take them: under a long hold (the win)
  // they must not keep the loop drawing.
  motion_ = ctx_.app.WatchMotion(
      [this] { return dirty_ || art_->CutPending() || (HasPendingKey() && !KeysWait() && !covered_) || IsAnimating(); });
  // Without a window the two cursors stay null, which the destructor checks before freeing them.
  if (!ctx_.app.Config().headless) {
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  }
  ApplyLayout();
  ResetGamePlay();
}

// Takes the screen down in dependency order: flights land while the views and the controller are
// still there, then the signals and routines that could call back in are cut, and only then do the
// views, the pool and the nodes go.
GamePlayUI::~GamePlayUI() {
  // Flights still running land now: their completions must run exactly once.
  LandAllFlights();
  ReleaseOpeningHold();
  Detach();
  ctx_.app.Routines().Stop(hintRoutine_);
  ctx_.app.Routines().Stop(autoHintRoutine_);
  ctx_.app.Routines().Stop(openingRoutine_);
  ctx_.app.Routines().Stop(stacksRoutine_);
  ctx_.app.Routines().Stop(winRoutine_);
  if (winEnded_) {
    // A win sequence cut short still reports its end. The callback is moved to a local first, so
    // it does not run from the member it may touch.
    Action ended = std::move(winEnded_);
    ended();
  }
  update_.Disconnect();
  event_.Disconnect();
  resize_.Disconnect();
  motion_.Disconnect();
  ctx_.app.Tweens().KillTarget(*root_);
  // The views are given up while the pool that made them still exists.
  ReleaseBoardViews();
  pool_.reset();
  rootOwner_->SetParent(nullptr);
  if (handCursor_) SDL_FreeCursor(handCursor_);
  if (arrowCursor_) SDL_FreeCursor(arrowCursor_);
}

engine::Sprite GamePlayUI::Art(const std::string& name) const { return ctx_.art ? ctx_.art(name) : engine::Sprite{}; }

// A key without a translation comes back as it is, so callers may also pass text that is ready to
// show, and without a localization manager the keys themselves appear.
std::string GamePlayUI::Localized(const std::string& key) const {
  if (!ctx_.localization || !ctx_.localization->ContainsKeyLocalized(key)) return key;
  return ctx_.localization->GetLocalizedValue(key);
}

// Builds the node tree once, without sizes or places for the board's parts: ApplyLayout sets
// those. The pictures here switch off raycastTarget so that presses reach the board's touch area
// instead of stopping at an image.
void GamePlayUI::BuildScene() {
  bgNode_ = &root_->AddChild("Background");
  bgNode_->Stretch();
  imgBg_ = &bgNode_->AddComponent<engine::Image>();
  imgBg_->raycastTarget = false;
  // The plain green shows until the table picture arrives through the onTable hook.
  imgBg_->color = engine::Color::Hex(0x1E5B3A);

  touch_ = &root_->AddChild("Board");
  touch_->Stretch();
  touch_->AddComponent<TouchArea>();
  // The listener sits on the same node as the touch area, which is what makes that node a target
  // for its presses.
  auto& listener = touch_->AddComponent<engine::PointerListener>();
  listener.onDown = [this](const engine::PointerEvent& e) { OnPointerDown(e); };
  listener.onBeginDrag = [this](const engine::PointerEvent& e) { OnBeginDrag(e); };
  listener.onDrag = [this](const engine::PointerEvent& e) { OnDrag(e); };
  listener.onEndDrag = [this](const engine::PointerEvent& e) { OnEndDrag(e); };
  listener.onClick = [this](const engine::PointerEvent& e) { OnClick(e); };

  slotsLayer_ = &root_->AddChild("Foundation");
  slotsLayer_->Stretch();
  for (int i = 0; i < kFoundationSlots; ++i) {
    Node& slot = slotsLayer_->AddChild("Slot_" + std::to_string(i));
    slotImages_[i] = &slot.AddComponent<engine::Image>();
    slotImages_[i]->raycastTarget = false;
    // Only the first slot starts visible, at half strength; the others are active but fully
    // transparent.
    slotImages_[i]->color = engine::Color::White().WithAlpha(i == 0 ? 0.5f : 0.0f);
    slot.SetTag("Foundation");
  }
  pilesLayer_ = &root_->AddChild("Piles");
  pilesLayer_->Stretch();
  for (int p = 0; p < kPileCount; ++p) {
    PileView& pv = listPileView_[p];
    pv.Id = p;
    pv.node = &pilesLayer_->AddChild("Pile_" + std::to_string(p));
    pv.node->Stretch();
    // The drop test finds piles by this collider; its node's parent is the pile.
    pv.collider = &pv.node->AddChild("Collider");
    pv.collider->SetTag("Pile");
    pv.collider->AddComponent<engine::BoxCollider>("Card").useNodeRect = true;
    Node& base = pv.node->AddChild("Base");
    pv.BaseImage = &base.AddComponent<engine::Image>();
    pv.BaseImage->raycastTarget = false;
    pv.BaseImage->color = engine::Color::White().WithAlpha(0.55f);
    Node& glow = pv.node->AddChild("Hint");
    pv.imgHint = &glow.AddComponent<engine::Image>();
    pv.imgHint->raycastTarget = false;
    // Hidden by its alpha, while HintAfk and Target are hidden by being inactive. Code that shows
    // this glow must therefore raise the alpha, not activate the node.
    pv.imgHint->color = engine::Color::White().WithAlpha(0);
    Node& afk = pv.node->AddChild("HintAfk");
    pv.imgHintAfk = &afk.AddComponent<engine::Image>();
    pv.imgHintAfk->raycastTarget = false;
    afk.SetActive(false);
    Node& target = pv.node->AddChild("Target");
    pv.targetGlow = &target.AddComponent<engine::Image>();
    pv.targetGlow->raycastTarget = false;
    pv.targetGlow->color = engine::Color::White().WithAlpha(0.35f);
    target.SetActive(false);
  }
  stockLayer_ = &root_->AddChild("Stock");
  stockLayer_->Stretch();
  cardsLayer_ = &root_->AddChild("Cards");
  cardsLayer_->Stretch();
  // Added while the layer is still empty, so it is the layer's first child, ahead of any card put
  // there later.
  shadow_ = &cardsLayer_->AddChild("Shadow");
  shadow_->AddComponent<engine::Image>().raycastTarget = false;
  shadow_->SetActive(false);
  fxLayer_ = &root_->AddChild("Fx");
  fxLayer_->Stretch();
  // Four thin edges rather than one stretched picture: around a tall run a picture's border
  // would grow with it and cover the cards' indices.
  focus_ = &fxLayer_->AddChild("Focus");
  for (int i = 0; i < 4; ++i) {
    auto& edge = focus_->AddChild("Edge").AddComponent<engine::Image>();
    edge.raycastTarget = false;
    edge.color = engine::Color::Hex(0xFFD54F);
  }
  focus_->SetActive(false);
  hintGlow_ = &fxLayer_->AddChild("HintGlow");
  hintGlow_->AddComponent<engine::Image>().raycastTarget = false;
  hintGlow_->SetActive(false);
  afkGlow_ = &fxLayer_->AddChild("HintAfkGlow");
  afkGlow_->AddComponent<engine::Image>().raycastTarget = false;
  afkGlow_->SetActive(false);
  stockGlow_ = &fxLayer_->AddChild("StockGlow");
  stockGlow_->AddComponent<engine::Image>().raycastTarget = false;
  stockGlow_->SetActive(false);

  hud_ = std::make_unique<BoardHud>(*root_, ctx_.app.Tweens(), ctx_.model, layout_,
                                     [this](const std::string& name) { return Art(name); },
                                     [this](const std::string& key) { return Localized(key); });
  // Must follow the HUD's creation, since the buttons are looked up in it.
  BindButtons();
  boardTextInfo_ = std::make_unique<BoardTextInfo>(*root_, ctx_.app.Tweens());

  // Pools: every view the board shows during play is made here.
  auto makeCard = [] {
    // The pivot in the middle makes the node's position its centre, which is what CardView::pos
    // holds.
    auto n = Node::Create("Card");
    n->SetAnchors({0, 1}, {0, 1});
    n->SetPivot({0.5f, 0.5f});
    auto& image = n->AddComponent<engine::Image>();
    image.raycastTarget = false;
    auto& view = n->AddComponent<CardView>();
    view.image = &image;
    Node& fallback = n->AddChild("Plain");
    fallback.Stretch();
    view.fallback = &fallback.AddComponent<engine::Text>();
    // The plain rank and suit stay off until a card has to be drawn without its face picture.
    fallback.SetActive(false);
    return n;
  };
  auto makeImage = [](const char* name) {
    // The name is captured as a bare pointer, so it must outlive the pool; the string literals
    // passed below do.
    return [name] {
      auto n = Node::Create(name);
      n->SetAnchors({0, 1}, {0, 1});
      n->SetPivot({0.5f, 0.5f});
      n->AddComponent<engine::Image>().raycastTarget = false;
      return n;
    };
  };
  pool_ = std::make_unique<PoolManager>(makeCard, makeImage("Stack"), makeImage("Glow"));
  // A full game of two decks takes 104 cards; 30 more are made on top of that.
  pool_->Prewarm(104 + 30, 12, 4);
}

// Bound once, before any controller is attached. The handlers look at actions_ when pressed, so
// they do nothing between games and need no binding again for the next controller.
void GamePlayUI::BindButtons() {
  BindButton("btnHint", "hint", [this] {
    if (actions_) actions_->PressHint();
  });
  BindButton("btnUndo", "undo", [this] {
    if (actions_) actions_->PressUndo();
  });
  BindButton("btnPause", "play", [this] {
    if (ctx_.onMenu) ctx_.onMenu();
  });
  BindButton("btnSettingGamePlay", "setting", [this] {
    if (ctx_.onSettings) ctx_.onSettings();
  });
  BindButton("btnThemeGamePlay", "theme", [this] {
    XButton* b = Button("btnThemeGamePlay");
    // Pressing again within 0.2 seconds would open the themes twice. The button belongs to this
    // screen, so alive_ goes along with the delayed call that enables it again.
    b->SetInteractable(false);
    if (ctx_.onThemes) ctx_.onThemes();
    ctx_.app.Delays().DelayCall(0.2, [b] { b->SetInteractable(true); }, alive_);
  });
  BindButton("btnAutoComplete", "auto_complete", [this] {
    Button("btnAutoComplete")->SetActive(false);
    ctx_.sound.PlaySoundFx(TypeSound::sfx_button_click);
    if (actions_) actions_->PressAutoComplete();
  });
}

// A name the HUD does not know is skipped. Binding again replaces the earlier handler, and each
// press is logged and reported as input before its own action runs.
void GamePlayUI::BindButton(const std::string& name, const std::string& action, std::function<void()> fn) {
  XButton* b = Button(name);
  if (!b) return;
  b->RemoveAllListeners();
  b->AddListener([this, action, fn = std::move(fn)] {
    if (ctx_.events) ctx_.events->LogEvent("ui_action_gameplay", {{"action_gameplay", action}});
    OnAnyInput();
    fn();
  });
}

XButton* GamePlayUI::Button(const std::string& name) const { return hud_->Button(name); }

// Ties the screen to one game. Any earlier controller is let go first, or its signals would still
// reach the board. The controller is held by plain pointer and must live until Detach.
void GamePlayUI::Attach(GameController& controller) {
  Detach();
  controller_ = &controller;
  actions_ = std::make_unique<PlayerActions>(controller, *this, ctx_.sound);
  connections_.push_back(controller.OnUpdateResultUser.Connect([this](const ResultData&) { hud_->Write(); }));
  connections_.push_back(controller.OnLeftHandedChange.Connect([this](bool) { OnOrientationChange(); }));
  connections_.push_back(controller.OnSelectItemTheme.Connect([this](int32_t) {
                         // Forgetting resets only the remembered choice; the pictures stay on the
                         // board until new ones arrive. Without it a cut for the same theme number
                         // and size would return early.
                         art_->ForgetTable();
                         art_->ForgetFaces();
                         layoutPending_ = true;
                       }));
  connections_.push_back(controller.OnSelectItemFontCard.Connect([this](int32_t) {
                         art_->ForgetFaces();
                         layoutPending_ = true;
                       }));
  connections_.push_back(controller.OnSelectItemBackCard.Connect([this](int32_t) {
                         // CutCards has one test for faces, back and card size together, so
                         // forgetting the back asks for the faces again too.
                         art_->ForgetBack();
                         layoutPending_ = true;
                       }));
  connections_.push_back(controller.OnActiveAutoComplete.Connect([this] {
                         Button("btnAutoComplete")->SetActive(true);
                         // Placed after the button turns active, so that the bar is arranged with
                         // it in view.
                         hud_->Place();
                       }));
  connections_.push_back(controller.OnEndGame.Connect([this] {
                         Button("btnAutoComplete")->SetActive(false);
                         // Nothing is left to focus on, or to play, on a won board.
                         DropPendingKeys();
                         focusShown_ = false;
                         focus_->SetActive(false);
                         hud_->Place();
                       }));
  connections_.push_back(controller.OnScaleCardChange.Connect([this](int32_t id, bool scaled, int32_t open) {
                         // A card without a view is passed over; only the dirty mark below is left
                         // of the signal.
                         if (CardView* v = ViewOf(id)) {
                           v->isCardScaled = scaled;
                           v->CardOpenInPile = open;
                         }
                         MarkDirty();
                       }));
  connections_.push_back(controller.OnStatusCardChange.Connect([this](int32_t, CardStatus, bool) { MarkDirty(); }));
  connections_.push_back(controller.OnReloadCardData.Connect([this](int32_t) { MarkDirty(); }));
  connections_.push_back(controller.OnRenewNotifyTheme.Connect([] {}));
  ctx_.sound.Attach(controller);
  MarkDirty();
}

// The connections go first, so no signal arrives while the rest is taken apart. actions_ was built
// on the controller and goes before the pointer is cleared. Calling this without a controller does
// nothing.
void GamePlayUI::Detach() {
  if (!controller_) return;
  connections_.clear();
  ctx_.sound.Detach();
  actions_.reset();
  controller_ = nullptr;
}

// ---- layout ----

void GamePlayUI::OnOrientationChange() {
  layoutPending_ = true;
  ApplyLayout();
}

void GamePlayUI::RefreshTexts() {
  hud_->Relabel();
  redraw_ = true;
  // The mark alone would wait for the next Update; this asks the loop for a frame now.
  ctx_.app.RequestDraw();
}

// Places everything that depends on the window or the playing hand. Pictures are asked for on each
// call, but the cards are snapped to new places only when the size or the hand really changed, so
// a mere change of theme leaves running movements alone.
void GamePlayUI::ApplyLayout() {
  layoutPending_ = false;
  const Vec2 screen = ctx_.app.ScreenSize();
  const bool left = ctx_.model.isLeftHandedOn;
  // Compared before layout_ is overwritten on the next line; afterwards there would be no
  // difference to see.
  const bool changed = screen.x != layout_.width || screen.y != layout_.height || left != layout_.leftHanded;
  layout_ = ComputeBoardLayout(screen.x, screen.y, left);
  // Update compares the window with this size to notice a change that came without a resize mark.
  laidOutFor_ = screen;
  art_->Relayout(layout_, screen, ArtSelection());
  // Zero time: the hiding is brought up to date without using up any of the wait.
  ShowCardsOncePicturesAreIn(0);
  for (int p = 0; p < kPileCount; ++p) {
    PileView& pv = listPileView_[p];
    // The piles are placed by centre, so half a card is added: with the tableau at 100 and cards
    // 140 high, the centre lies at 170.
    const PointF top{layout_.pileX[p], layout_.tableauTop + layout_.cardH * 0.5f};
    PlaceCentered(pv.BaseImage->GetNode(), top, static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH));
    // A card of 100 by 140 gets a glow of 132 by 172, 16 beyond each edge. These are the
    // proportions CutCards cuts the glow at, so changing one means changing the other.
    const float glowW = layout_.cardW * 1.32f, glowH = layout_.cardH * 172.0f / 140.0f;
    PlaceCentered(pv.imgHint->GetNode(), top, glowW, glowH);
    PlaceCentered(pv.imgHintAfk->GetNode(), top, static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH));
    PlaceCentered(pv.targetGlow->GetNode(), top, glowW, glowH);
  }
  for (int i = 0; i < kFoundationSlots; ++i)
    PlaceCentered(slotImages_[i]->GetNode(), layout_.foundation[i], static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH));
  hud_->Place();
  PlaceBanner();
  if (changed) {
    // A new shape: every card takes its new place at once, nothing flies across the window.
    for (CardView* v : pool_->ListCardView()) v->padT = 1;
    MarkDirty();
    // Must come before the loop below, which copies the fresh padTo into padNow.
    RecomputeSpacing();
    for (CardView* v : pool_->ListCardView()) {
      v->GetNode().SetSizeDelta({static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH)});
      v->padNow = v->padTo;
      // Held and flying cards keep their position: the pointer or the flight decides it, not the
      // pile.
      if (v->motion == CardMotion::Rest || v->motion == CardMotion::Hidden) v->pos = RestPosition(*v);
    }
    PlaceStacks();
  }
  // The focus frame follows its pile to the new place.
  PlaceFocus();
  redraw_ = true;
}

void GamePlayUI::PlaceBanner() {
  // A card 100 wide gives a font of 24; at 50 the result would be 12, so the floor of 13 applies.
  const float font = std::max(13.0f, layout_.cardW * 0.24f);
  if (!layout_.portrait) {
    // Over the HUD line: the piles below stay in view.
    boardTextInfo_->Place(layout_.hud.x + layout_.hud.w * 0.5f, layout_.hud.y + layout_.hud.h * 0.5f, layout_.hud.w * 0.8f,
                          std::min(font, layout_.hud.h * 0.42f));
    return;
  }
  // Portrait: in the top row, between the foundation and the stock.
  const float half = layout_.cardW * 0.5f;
  float fLeft = layout_.foundation[0].x, fRight = fLeft;
  for (const PointF& f : layout_.foundation) {
    fLeft = std::min(fLeft, f.x);
    fRight = std::max(fRight, f.x);
  }
  // The stock spreads from its top stack to the one at index 4, to either side depending on the
  // hand. Taking the smaller and larger x of the two covers both directions.
  const PointF deepest = layout_.StackCenter(4);
  const float sLeft = std::min(layout_.stockTop.x, deepest.x) - half;
  const float sRight = std::max(layout_.stockTop.x, deepest.x) + half;
  float left, right;
  // For the left hand the stock is left of the foundation, so the free strip runs between them the
  // other way round. Right-handed, with the last slot centred at 400, cards 100 wide, a gap of 10
  // and the stock starting at 900, the strip goes from 460 to 890.
  if (layout_.leftHanded) {
    left = sRight + layout_.gap;
    right = fLeft - half - layout_.gap;
  } else {
    left = fRight + half + layout_.gap;
    right = sLeft - layout_.gap;
  }
  // Centred on the strip, but at least two cards wide even where the strip is narrower.
  boardTextInfo_->Place((left + right) * 0.5f, layout_.foundation[0].y, std::max(layout_.cardW * 2.0f, right - left), font);
}

CardArt::Selection GamePlayUI::ArtSelection() const {
  // Filled by position into faceSet, back and theme. All three are plain integers, so a swapped
  // order would compile and show the wrong pictures.
  return {ctx_.model.idFontCardSelected, ctx_.model.idBackCardSelected, ctx_.model.idThemeSelected};
}

void GamePlayUI::ApplyInterfaceArt() {
  const engine::Sprite& pileGlow = art_->PileGlow();
  for (PileView& pv : listPileView_) {
    pv.imgHint->SetSprite(pileGlow);
    pv.targetGlow->SetSprite(pileGlow);
    // With no picture the image is a plain rectangle in its colour, so a faint yellow takes the
    // place of the white tint.
    if (pileGlow.Empty()) pv.targetGlow->color = engine::Color::Hex(0xFFF59D, 0.25f);
  }
  auto* shadow = shadow_->GetComponent<engine::Image>();
  shadow->SetSprite(art_->Shadow());
  if (art_->Shadow().Empty()) shadow->color = engine::Color::Black().WithAlpha(0.25f);
  hintGlow_->GetComponent<engine::Image>()->SetSprite(art_->Glow());
  afkGlow_->GetComponent<engine::Image>()->SetSprite(art_->GlowIdle());
  stockGlow_->GetComponent<engine::Image>()->SetSprite(art_->Glow());
  MarkDirty();
}

// Having the pictures is not enough: the card layer may still be hidden until the next check.
bool GamePlayUI::ShowsCardPictures() const { return art_->HasAll() && cardsLayer_->ActiveSelf(); }

// Hides or shows the piles, slots, stock and cards together, so no part of the board appears
// before the others. CardArt ends the wait when the pictures are in or its time has run out; dt is
// what this call takes off that time.
void GamePlayUI::ShowCardsOncePicturesAreIn(double dt) {
  const bool waiting = art_->KeepsCardsHidden(dt);
  // Already in the wanted state, so no redraw is asked for.
  if (cardsLayer_->ActiveSelf() == !waiting) return;
  for (Node* layer : {pilesLayer_, slotsLayer_, stockLayer_, cardsLayer_}) layer->SetActive(!waiting);
  redraw_ = true;
}

void GamePlayUI::ResetGamePlay() {
  Log("Reset Game Play");
  hud_->Reset();
}

// ---- the frame ----

void GamePlayUI::Update(double dt) {
  const Vec2 screen = ctx_.app.ScreenSize();
  // Done before anything moves, so that the whole frame works with one layout.
  if (layoutPending_ || screen != laidOutFor_) ApplyLayout();
  if (controller_) {
    controller_->UpdateTimePlayGame(static_cast<float>(dt));
    // Read after UpdateTimePlayGame, so the comparison below sees only what the deal clock
    // changes. That clock stands still before the start and while a popup covers the board.
    const double before = ctx_.model.MyResult.Time;
    if (IsGameStarted && !covered_) controller_->AdvanceDealClock(dt);
    if (ctx_.model.MyResult.Time != before) {
      if (ctx_.model.gameState.IsStageMode())
        hud_->UpdateStageTime(before, ctx_.model.MyResult.Time);
      else
        hud_->WriteTime();
      // At a time of 12.3 the loop is woken in 0.7 seconds, so an idle board need not draw just to
      // keep the clock going.
      ctx_.app.WakeIn(1.0 - std::fmod(ctx_.model.MyResult.Time, 1.0));  // the clock's next second
    }
  }
  ShowCardsOncePicturesAreIn(dt);
  // Tick returns false on the frame it makes the cut, which may start a new wait for faces. The
  // check is repeated at once, with zero because this frame's time was already counted above.
  if (art_->CutPending() && !art_->Tick(dt, layout_, screen, ArtSelection())) ShowCardsOncePicturesAreIn(0);
  UpdateFlights(static_cast<float>(dt));
  RunPendingKeys();  // a landing may have freed the board
  UpdateCards(static_cast<float>(dt));
  // Motion keeps the loop awake through the watch; a still change (the clock's next second)
  // needs this one frame only.
  if (hud_->TakeChanged()) redraw_ = true;
  if (redraw_) ctx_.app.RequestDraw();
  // Kept before the mark is cleared, so that NeedsRedraw can still tell after this Update that the
  // frame changed something.
  changedLastFrame_ = redraw_;
  redraw_ = false;
}

// Tells the motion watch whether frames must keep coming. A hidden card layer counts too: its wait
// is counted down only in Update, so a sleeping loop would leave the cards out of sight.
bool GamePlayUI::IsAnimating() const {
  if (FlightCount() > 0 || dragging_ || isHint_ || gliding_ || art_->CutPending() || !cardsLayer_->ActiveSelf()) return true;
  for (CardView* v : pool_->ListCardView()) {
    if (v->Animating()) return true;
    // Let go and waiting for its flight (or, should none come, its way home).
    if (v->motion == CardMotion::Held && !liftedByKeyboard_) return true;
  }
  // A hint copy exists only to fly, so any that is left means motion.
  return !pool_->ListCardViewFake().empty();
}

// Wider than IsAnimating: it also counts the marks for a coming or just finished change, and all
// running tweens and routines of the app.
bool GamePlayUI::NeedsRedraw() const {
  return changedLastFrame_ || redraw_ || dirty_ || IsAnimating() || ctx_.app.Tweens().ActiveCount() > 0 || ctx_.app.Routines().Count() > 0;
}

// ---- port pieces ----

void GamePlayUI::ShowBoardText(const std::string& text, float seconds) {
  boardTextInfo_->ShowInfo(Localized(text), seconds);
  redraw_ = true;
}

void GamePlayUI::CloseBoardText() { boardTextInfo_->ForceHideInfor(); }

const std::string& GamePlayUI::BannerText() const { return boardTextInfo_->CurrentText(); }
bool GamePlayUI::BannerVisible() const { return boardTextInfo_->Visible(); }

// A state, not a count: covering twice and uncovering once leaves the board uncovered. Uncovering
// restores nothing that was dropped; it only lets the clock and the keys go on.
void GamePlayUI::SetCovered(bool covered) {
  if (covered == covered_) return;
  covered_ = covered;
  if (covered) {
    DropPendingKeys();  // meant for the board as it was before the popup
    // A run held by the mouse or the keyboard goes home: the player's attention has moved.
    if (liftedCard_ >= 0 && (dragging_ || liftedByKeyboard_)) CancelLift();
    StopAllHint();
  }
}

void GamePlayUI::SetBoardInputEnabled(bool enabled) {
  const bool disabled = !enabled;
  // The bar's panels (menu, settings, themes) wait for the board as the cards do; a won board
  // stays held until the next deal, which the menu offers.
  hud_->SetBarInteractable(!disabled || ctx_.model.IsWinGame());
  // A card pressed but not yet dragged stays lifted, but the press is forgotten. Dragged and
  // keyboard-held cards are left as they are.
  if (disabled && liftedCard_ >= 0 && !liftedByKeyboard_ && !dragging_) pressedCard_ = -1;
}

void GamePlayUI::EnableInputPile(int32_t id, bool isEnable) {
  if (id >= 0 && id < kPileCount) listPileView_[id].acceptsInput = isEnable;
}

bool GamePlayUI::IsPileCompressed(int32_t pile) const {
  // A pile number out of range counts as not compressed.
  return pile >= 0 && pile < kPileCount && listPileView_[pile].IsScaled;
}

void GamePlayUI::SetPileCompressed(int32_t pile, bool compressed) {
  if (pile < 0 || pile >= kPileCount) return;
  listPileView_[pile].IsScaled = compressed;
  // Only the flag changes here; the spacing follows when the dirty board is next worked through.
  MarkDirty();
}

// All the pile views exist from the start, but the model may have fewer piles. A number the model
// does not use gives null, so callers must check.
PileView* GamePlayUI::GetPileView(int32_t idPile) {
  for (PileView& pv : listPileView_)
    if (pv.Id == idPile && idPile < ctx_.model.GetTotalPile()) return &pv;
  return nullptr;
}

// Gives the index of the first slot without cards, or -1 when all are taken: with slots 0 and 1
// filled and the rest empty, the answer is 2.
int GamePlayUI::GetEmptyFoundation() const {
  const auto& slots = ctx_.model.deskData.ListFoundation;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i].ListCard.empty()) return i;
  return -1;
}

}  // namespace spider::presentation
