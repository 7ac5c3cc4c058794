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
#include "presentation/board_text_info.h"
#include "presentation/pool_manager.h"
#include "presentation/sound_manager.h"
#include "presentation/sprite_scaler.h"
#include "presentation/x_button.h"

namespace spider::presentation {

using engine::Node;
using engine::Vec2;

namespace {

// How long the window's size must hold before the pictures are cut again at the new size.
constexpr double kArtSettleSeconds = 0.25;
// How long the cards wait out of sight for a new face set.
constexpr double kFacesWaitSeconds = 0.5;

// Takes every touch over its node's rectangle, so the board's own handler sees presses that
// no button took.
class TouchArea : public engine::Component {
 public:
  uint32_t Traits() const override { return engine::kTraitRaycast; }
  bool IsRaycastTarget() const override { return Enabled(); }
};

// A picture the theme loader already made at the drawn size (a downloaded theme's): drawn as
// it is. Anything else (a frame of a built-in sheet, a built-in table) gets a copy at that size.
bool WholeAtSize(const engine::Sprite& s, int w, int h) {
  return s.texture && s.rect.x == 0 && s.rect.y == 0 && s.rect.w == w && s.rect.h == h && s.texture->Width() == w &&
         s.texture->Height() == h;
}

void PlaceCentered(Node& n, PointF c, float w, float h) {
  n.SetAnchors({0, 1}, {0, 1});
  n.SetPivot({0.5f, 0.5f});
  n.SetSizeDelta({w, h});
  n.SetAnchoredPosition({c.x, -c.y});
}

}  // namespace

ArtReader ArtFolderReader(engine::TextureCache& textures, const std::filesystem::path& artRoot) {
  // Held weakly: a picture the board only cuts to its size (the glows) is not kept at 2x, and
  // is read again when the layout changes.
  struct Held {
    std::weak_ptr<engine::Texture> texture;
    bool missing = false;
  };
  auto cache = std::make_shared<std::map<std::string, Held>>();
  return [&textures, artRoot, cache](const std::string& name) -> engine::Sprite {
    Held& held = (*cache)[name];
    if (held.missing) return {};
    if (auto texture = held.texture.lock()) return engine::Sprite::Whole(std::move(texture));
    engine::Sprite sprite;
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

GamePlayUI::GamePlayUI(GamePlayContext ctx, Node& parent) : ctx_(std::move(ctx)) {
  rootOwner_ = Node::Create("GamePlayUI");
  rootOwner_->SetParent(&parent);
  root_ = rootOwner_.get();
  root_->Stretch();
  BuildScene();
  keyTimeLocalize_ = Localized("Gameplay_time");
  views_.assign(128, nullptr);
  flights_.reserve(64);
  finished_.reserve(64);
  spacingScratch_.reserve(104);
  padScratch_.reserve(104);
  hintCards_.reserve(32);
  update_ = ctx_.app.onUpdate.Connect([this](double dt) { Update(dt); });
  event_ = ctx_.app.onEvent.Connect([this](const SDL_Event& e) { OnEvent(e); });
  resize_ = ctx_.app.onResize.Connect([this](Vec2) { layoutPending_ = true; });
  // Waiting keys count only once the board is free to take them: under a long hold (the win)
  // they must not keep the loop drawing.
  motion_ = ctx_.app.WatchMotion(
      [this] { return dirty_ || artDueIn_ > 0 || (HasPendingKey() && !BoardLocked() && !covered_) || IsAnimating(); });
  if (!ctx_.app.Config().headless) {
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  }
  ApplyLayout();
  ResetGamePlay();
}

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
    Action ended = std::move(winEnded_);
    ended();
  }
  update_.Disconnect();
  event_.Disconnect();
  resize_.Disconnect();
  motion_.Disconnect();
  ctx_.app.Tweens().KillTarget(*root_);
  ReleaseBoardViews();
  pool_.reset();
  rootOwner_->SetParent(nullptr);
  if (handCursor_) SDL_FreeCursor(handCursor_);
  if (arrowCursor_) SDL_FreeCursor(arrowCursor_);
}

engine::Sprite GamePlayUI::Art(const std::string& name) const { return ctx_.art ? ctx_.art(name) : engine::Sprite{}; }

std::string GamePlayUI::Localized(const std::string& key) const {
  if (!ctx_.localization || !ctx_.localization->ContainsKeyLocalized(key)) return key;
  return ctx_.localization->GetLocalizedValue(key);
}

void GamePlayUI::BuildScene() {
  bgNode_ = &root_->AddChild("Background");
  bgNode_->Stretch();
  imgBg_ = &bgNode_->AddComponent<engine::Image>();
  imgBg_->raycastTarget = false;
  imgBg_->color = engine::Color::Hex(0x1E5B3A);

  touch_ = &root_->AddChild("Board");
  touch_->Stretch();
  touch_->AddComponent<TouchArea>();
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

  hudLayer_ = &root_->AddChild("Hud");
  hudLayer_->Stretch();
  for (engine::Text** t : {&txtScore_, &txtMove_, &txtTime_}) {
    Node& n = hudLayer_->AddChild("HudText");
    *t = &n.AddComponent<engine::Text>();
    (*t)->color = engine::Color::White().WithAlpha(0.88f);
  }
  rootTimeStage_ = &hudLayer_->AddChild("StageTime");
  rootTimeStage_->AddComponent<engine::Image>().raycastTarget = false;  // the track
  Node& fill = rootTimeStage_->AddChild("Fill");
  fill.Stretch();
  timeSlider_ = &fill.AddComponent<engine::Image>();
  timeSlider_->raycastTarget = false;
  timeSlider_->color = engine::Color::Hex(0xFFC107);
  for (engine::Image** star : {&twoStar_, &threeStar_}) {
    Node& n = rootTimeStage_->AddChild("Star");
    *star = &n.AddComponent<engine::Image>();
    (*star)->raycastTarget = false;
  }
  Node& stageText = rootTimeStage_->AddChild("Stage");
  stageText.Stretch();
  txtStage_ = &stageText.AddComponent<engine::Text>();
  txtStage_->color = engine::Color::White();
  rootTimeStage_->SetActive(false);
  barLayer_ = &root_->AddChild("ButtonBar");
  barLayer_->Stretch();
  barLayer_->AddComponent<engine::Group>();
  BuildButtons();
  boardTextInfo_ = std::make_unique<BoardTextInfo>(*root_, ctx_.app.Tweens());

  // Pools: every view the board shows during play is made here.
  auto makeCard = [] {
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
    fallback.SetActive(false);
    return n;
  };
  auto makeImage = [](const char* name) {
    return [name] {
      auto n = Node::Create(name);
      n->SetAnchors({0, 1}, {0, 1});
      n->SetPivot({0.5f, 0.5f});
      n->AddComponent<engine::Image>().raycastTarget = false;
      return n;
    };
  };
  pool_ = std::make_unique<PoolManager>(makeCard, makeImage("Stack"), makeImage("Glow"));
  pool_->Prewarm(104 + 30, 12, 4);
}

void GamePlayUI::BuildButtons() {
  struct ButtonArt {
    const char* name;
    const char* icon;
    const char* label;
  };
  static constexpr ButtonArt kButtons[] = {
      {"btnPause", "icons/icon_menu", "Btn_menu"},        {"btnSettingGamePlay", "icons/icon_settings", "Btn_settings"},
      {"btnThemeGamePlay", "icons/icon_themes", "Btn_themes"}, {"btnAutoComplete", "icons/icon_auto_complete", "Btn_auto_complete"},
      {"btnHint", "icons/icon_hint", "Btn_hint"},         {"btnUndo", "icons/icon_undo", "Btn_undo"}};
  for (const ButtonArt& s : kButtons) {
    auto b = std::make_unique<XButton>(*barLayer_, s.name);
    b->SetIcon(Art(s.icon));
    std::string label = Localized(s.label);
    // The bar keeps labels short: the first word.
    if (auto space = label.find(' '); space != std::string::npos && std::string(s.name) == "btnAutoComplete")
      label = label.substr(0, space);
    b->SetText(label);
    buttons_.push_back(std::move(b));
  }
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
    b->SetInteractable(false);
    if (ctx_.onThemes) ctx_.onThemes();
    ctx_.app.Delays().DelayCall(0.2, [b] { b->SetInteractable(true); }, alive_);
  });
  BindButton("btnAutoComplete", "auto_complete", [this] {
    Button("btnAutoComplete")->SetActive(false);
    ctx_.sound.PlaySoundFx(TypeSound::sfx_button_click);
    if (actions_) actions_->PressAutoComplete();
  });
  Button("btnAutoComplete")->SetActive(false);
}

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

XButton* GamePlayUI::Button(const std::string& name) const {
  for (const auto& b : buttons_)
    if (b->GetNode().Name() == name) return b.get();
  return nullptr;
}

void GamePlayUI::Attach(GameController& controller) {
  Detach();
  controller_ = &controller;
  actions_ = std::make_unique<PlayerActions>(controller, *this, ctx_.sound);
  connections_.push_back(controller.OnUpdateResultUser.Connect([this](const ResultData&) { WriteHud(); }));
  connections_.push_back(controller.OnLeftHandedChange.Connect([this](bool) { OnOrientationChange(); }));
  connections_.push_back(controller.OnSelectItemTheme.Connect([this](int32_t) {
                         bgTheme_ = -1;
                         artFaceSet_ = -1;
                         layoutPending_ = true;
                       }));
  connections_.push_back(controller.OnSelectItemFontCard.Connect([this](int32_t) {
                         artFaceSet_ = -1;
                         layoutPending_ = true;
                       }));
  connections_.push_back(controller.OnSelectItemBackCard.Connect([this](int32_t) {
                         artBack_ = -1;
                         layoutPending_ = true;
                       }));
  connections_.push_back(controller.OnActiveAutoComplete.Connect([this] {
                         Button("btnAutoComplete")->SetActive(true);
                         PlaceHud();
                       }));
  connections_.push_back(controller.OnEndGame.Connect([this] {
                         Button("btnAutoComplete")->SetActive(false);
                         // Nothing is left to focus on, or to play, on a won board.
                         DropPendingKeys();
                         focusShown_ = false;
                         focus_->SetActive(false);
                         PlaceHud();
                       }));
  connections_.push_back(controller.OnScaleCardChange.Connect([this](int32_t id, bool scaled, int32_t open) {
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

void GamePlayUI::ApplyLayout() {
  layoutPending_ = false;
  const Vec2 screen = ctx_.app.ScreenSize();
  const bool left = ctx_.model.isLeftHandedOn;
  const bool changed = screen.x != layout_.width || screen.y != layout_.height || left != layout_.leftHanded;
  layout_ = ComputeBoardLayout(screen.x, screen.y, left);
  laidOutFor_ = screen;
  ctx_.model.isPotrait = layout_.portrait;
  // Cutting the pictures at a new size takes a decode: while the window is being resized the
  // board keeps the pictures it has, drawn scaled, and cuts new ones once the size holds still.
  const bool resizing = artCardW_ > 0 && bgSize_.x > 0 && (layout_.cardW != artCardW_ || screen != bgSize_);
  if (resizing) {
    artDueIn_ = kArtSettleSeconds;
  } else {
    artDueIn_ = 0;
    PrepareCardArt();
    RefreshBackground();
  }
  for (int p = 0; p < kPileCount; ++p) {
    PileView& pv = listPileView_[p];
    const PointF top{layout_.pileX[p], layout_.tableauTop + layout_.cardH * 0.5f};
    PlaceCentered(pv.BaseImage->GetNode(), top, static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH));
    const float glowW = layout_.cardW * 1.32f, glowH = layout_.cardH * 172.0f / 140.0f;
    PlaceCentered(pv.imgHint->GetNode(), top, glowW, glowH);
    PlaceCentered(pv.imgHintAfk->GetNode(), top, static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH));
    PlaceCentered(pv.targetGlow->GetNode(), top, glowW, glowH);
  }
  for (int i = 0; i < kFoundationSlots; ++i)
    PlaceCentered(slotImages_[i]->GetNode(), layout_.foundation[i], static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH));
  PlaceHud();
  PlaceBanner();
  PlaceStageBar();
  if (changed) {
    // A new shape: every card takes its new place at once, nothing flies across the window.
    for (CardView* v : pool_->ListCardView()) v->padT = 1;
    MarkDirty();
    RecomputeSpacing();
    for (CardView* v : pool_->ListCardView()) {
      v->GetNode().SetSizeDelta({static_cast<float>(layout_.cardW), static_cast<float>(layout_.cardH)});
      v->padNow = v->padTo;
      if (v->motion == CardMotion::Rest || v->motion == CardMotion::Hidden) v->pos = RestPosition(*v);
    }
    PlaceStacks();
  }
  // The focus frame follows its pile to the new place.
  PlaceFocus();
  redraw_ = true;
}

void GamePlayUI::PlaceBanner() {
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
  const PointF deepest = layout_.StackCenter(4);
  const float sLeft = std::min(layout_.stockTop.x, deepest.x) - half;
  const float sRight = std::max(layout_.stockTop.x, deepest.x) + half;
  float left, right;
  if (layout_.leftHanded) {
    left = sRight + layout_.gap;
    right = fLeft - half - layout_.gap;
  } else {
    left = fRight + half + layout_.gap;
    right = sLeft - layout_.gap;
  }
  boardTextInfo_->Place((left + right) * 0.5f, layout_.foundation[0].y, std::max(layout_.cardW * 2.0f, right - left), font);
}

void GamePlayUI::PrepareCardArt() {
  const int set = ctx_.model.idFontCardSelected;
  const int back = ctx_.model.idBackCardSelected;
  if (set == artFaceSet_ && back == artBack_ && layout_.cardW == artCardW_) return;
  artFaceSet_ = set;
  artBack_ = back;
  artCardW_ = layout_.cardW;
  SDL_Renderer* renderer = ctx_.app.Renderer();
  const auto alive = ctx_.app.Textures().RendererAlive();
  const int w = layout_.cardW, h = layout_.cardH;
  std::weak_ptr<int> me = alive_;
  // The pictures the board has (another size, or the last set) stay until their
  // replacements arrive, which may take a few frames; only a board without any waits out
  // of sight.
  const bool hasFaces = std::any_of(faces_.begin(), faces_.end(), [](const engine::Sprite& f) { return !f.Empty(); });
  facesAwaited_ = 52;
  facesWait_ = hasFaces ? 0 : kFacesWaitSeconds;
  for (int n = 0; n < 52; ++n) {
    ctx_.bundles.GetFontCardAtSize(set, n, w, h, [this, me, n, renderer, alive, w, h, set](const engine::Sprite& s) {
      if (me.expired() || set != artFaceSet_ || w != artCardW_) return;
      faces_[n] = WholeAtSize(s, w, h) ? s : PrescaledCopy(renderer, s, w, h, alive);
      if (facesAwaited_ > 0) --facesAwaited_;
      MarkDirty();
    });
  }
  ShowCardsOncePicturesAreIn(0);
  ctx_.bundles.GetBackCardAtSize(back, w, h, [this, me, renderer, alive, w, h, back](const engine::Sprite& s) {
    if (me.expired() || back != artBack_ || w != artCardW_) return;
    back_ = WholeAtSize(s, w, h) ? s : PrescaledCopy(renderer, s, w, h, alive);
    for (Node* stack : pool_->ListCardStockView()) ShowBackOn(*stack->GetComponent<engine::Image>());
    MarkDirty();
  });
  ctx_.bundles.GetFontCardAtSize(set, content::LoadAssetBundles::kPileMarker, w, h,
                                 [this, me, renderer, alive, w, h, set](const engine::Sprite& s) {
    if (me.expired() || set != artFaceSet_ || w != artCardW_) return;
    pileMarker_ = WholeAtSize(s, w, h) ? s : PrescaledCopy(renderer, s, w, h, alive);
    for (PileView& pv : listPileView_) {
      pv.BaseImage->SetSprite(pileMarker_);
      pv.imgHintAfk->SetSprite(pileMarker_);
    }
    for (engine::Image* slot : slotImages_) slot->SetSprite(pileMarker_);
    redraw_ = true;
  });
  // Interface pieces around the cards, at their drawn margins.
  auto scaled = [&](const char* name, float unitsW, float unitsH) {
    return PrescaledCopy(renderer, Art(name), static_cast<int>(std::lround(unitsW * layout_.unit)),
                         static_cast<int>(std::lround(unitsH * layout_.unit)), alive);
  };
  glowArt_ = scaled("ui/hint_glow", 132, 172);
  glowIdleArt_ = scaled("ui/hint_glow_idle", 132, 172);
  pileGlowArt_ = scaled("ui/pile_hint_glow", 132, 172);
  shadowArt_ = Art("ui/card_shadow");
  for (PileView& pv : listPileView_) {
    pv.imgHint->SetSprite(pileGlowArt_);
    pv.targetGlow->SetSprite(pileGlowArt_);
    if (pileGlowArt_.Empty()) pv.targetGlow->color = engine::Color::Hex(0xFFF59D, 0.25f);
  }
  shadow_->GetComponent<engine::Image>()->SetSprite(shadowArt_);
  if (shadowArt_.Empty()) shadow_->GetComponent<engine::Image>()->color = engine::Color::Black().WithAlpha(0.25f);
  hintGlow_->GetComponent<engine::Image>()->SetSprite(glowArt_);
  afkGlow_->GetComponent<engine::Image>()->SetSprite(glowIdleArt_);
  stockGlow_->GetComponent<engine::Image>()->SetSprite(glowArt_);
  MarkDirty();
}

bool GamePlayUI::ShowsCardPictures() const { return facesAwaited_ == 0 && !back_.Empty() && cardsLayer_->ActiveSelf(); }

void GamePlayUI::ShowCardsOncePicturesAreIn(double dt) {
  const bool awaited = facesAwaited_ > 0 || back_.Empty();
  if (awaited && facesWait_ > 0) facesWait_ -= dt;
  const bool waiting = awaited && facesWait_ > 0;
  if (cardsLayer_->ActiveSelf() == !waiting) return;
  for (Node* layer : {pilesLayer_, slotsLayer_, stockLayer_, cardsLayer_}) layer->SetActive(!waiting);
  redraw_ = true;
}

void GamePlayUI::RefreshBackground() {
  const int theme = ctx_.model.idThemeSelected;
  const Vec2 size = ctx_.app.ScreenSize();
  if (theme == bgTheme_ && size == bgSize_) return;
  bgTheme_ = theme;
  bgSize_ = size;
  std::weak_ptr<int> me = alive_;
  SDL_Renderer* renderer = ctx_.app.Renderer();
  const auto alive = ctx_.app.Textures().RendererAlive();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  // A downloaded table comes at the window's size already; a built-in one whole.
  ctx_.bundles.GetBackgroundCover(theme, w, h, [this, me, renderer, alive, theme, size, w, h](const engine::Sprite& s) {
    if (me.expired() || theme != bgTheme_ || size != bgSize_) return;
    imgBg_->SetSprite(WholeAtSize(s, w, h) ? s : PrescaledCover(renderer, s, w, h, alive));
    imgBg_->color = engine::Color::White();
    redraw_ = true;
  });
}

void GamePlayUI::PlaceHud() {
  const RectF& hud = layout_.hud;
  const float font = std::max(12.0f, hud.h * 0.46f);
  engine::Text* texts[] = {txtScore_, txtMove_, txtTime_};
  for (int i = 0; i < 3; ++i) {
    const float w = hud.w / 3.0f;
    PlaceCentered(texts[i]->GetNode(), {hud.x + w * (i + 0.5f), hud.y + hud.h * 0.55f}, w, hud.h);
    texts[i]->SetFontSize(font);
  }
  // The bar: the visible buttons share it; the hint and undo buttons sit on the hand's side.
  std::vector<XButton*> shown;
  for (const auto& b : buttons_)
    if (b->Active()) shown.push_back(b.get());
  if (layout_.leftHanded) std::reverse(shown.begin(), shown.end());
  const RectF& bar = layout_.bar;
  const int n = static_cast<int>(shown.size());
  for (int i = 0; i < n; ++i) {
    RectF cell;
    float plate;
    if (layout_.barVertical) {
      const float cellH = std::min(bar.h / n, bar.w * 1.25f);
      const float top = bar.y + (bar.h - cellH * n) * 0.5f;
      cell = {bar.x, top + cellH * i, bar.w, cellH};
      plate = std::min(bar.w * 0.55f, cellH * 0.55f);
    } else {
      const float cellW = std::min(bar.w / n, bar.h * 1.6f);
      const float left = bar.x + (bar.w - cellW * n) * 0.5f;
      cell = {left + cellW * i, bar.y, cellW, bar.h};
      plate = std::min(cellW * 0.55f, bar.h * 0.55f);
    }
    shown[i]->SetPlate(Art("ui/button_round" + std::to_string(std::clamp(ctx_.model.idThemeSelected, 0, 6))));
    shown[i]->Place(cell, plate, std::max(10.0f, plate * 0.3f), layout_.height);
  }
  WriteHud();
}

void GamePlayUI::ResetRootTime() {
  const GameState& state = ctx_.model.gameState;
  const bool stage = state.IsStageMode();
  txtTime_->GetNode().SetActive(!stage);
  rootTimeStage_->SetActive(stage);
  if (!stage) return;
  const double total = state.stageModel.TotalTime();
  const double left = std::clamp(total - ctx_.model.MyResult.Time, 0.0, total);
  timeSlider_->fillAmount = total > 0 ? static_cast<float>(left / total) : 0.0f;
  threeStar_->color.a = left >= 0.8 * total ? 1.0f : 0.0f;
  twoStar_->color.a = left >= 0.5 * total ? 1.0f : 0.0f;
  const int shown = state.stage + 1;
  txtStage_->SetText(Localized("TEXT_STAGE") + " " + (shown <= 999 ? fmt::format("{:03d}", shown) : std::to_string(shown)));
  PlaceStageBar();
}

void GamePlayUI::PlaceStageBar() {
  const RectF& hud = layout_.hud;
  const float w = hud.w / 3.0f;
  const float barW = w * 0.9f, barH = std::max(10.0f, hud.h * 0.55f);
  PlaceCentered(*rootTimeStage_, {hud.x + w * 2.5f, hud.y + hud.h * 0.55f}, barW, barH);
  rootTimeStage_->GetComponent<engine::Image>()->SetSprite(Art("ui/bar_track"));
  timeSlider_->SetSprite(Art("ui/bar_fill"));
  if (!timeSlider_->GetSprite().Empty()) timeSlider_->color = engine::Color::White();
  // The marks sit where the bar ends when the remaining time reaches them.
  const float star = barH * 1.4f;
  for (auto [image, at] : {std::pair{twoStar_, 0.5f}, std::pair{threeStar_, 0.8f}}) {
    Node& n = image->GetNode();
    n.SetAnchors({at, 0.5f}, {at, 0.5f});
    n.SetPivot({0.5f, 0.5f});
    n.SetSizeDelta({star, star});
    n.SetAnchoredPosition({});
    image->SetSprite(Art("ui/star_mark"));
  }
  txtStage_->SetFontSize(barH * 0.6f);
}

void GamePlayUI::UpdateStageTime(double before, double after) {
  const double total = ctx_.model.gameState.stageModel.TotalTime();
  if (total <= 0) return;
  // Each star fades once, when the remaining time crosses its mark.
  if (total - before >= 0.8 * total && total - after < 0.8 * total) ctx_.app.Tweens().Fade(*threeStar_, 0.0f, 1.0f);
  if (total - before >= 0.5 * total && total - after < 0.5 * total) ctx_.app.Tweens().Fade(*twoStar_, 0.0f, 1.0f);
  const float value = static_cast<float>(std::clamp(total - after, 0.0, total) / total);
  if (std::abs(value - timeSlider_->fillAmount) * layout_.hud.w > 0.3f) {
    timeSlider_->fillAmount = value;
    redraw_ = true;
  }
}

float GamePlayUI::TimeSliderValue() const { return timeSlider_->fillAmount; }
float GamePlayUI::StarAlpha(int stars) const { return stars == 3 ? threeStar_->color.a : twoStar_->color.a; }

void GamePlayUI::ResetGamePlay() {
  Log("Reset Game Play");
  Button("btnAutoComplete")->SetActive(false);
  txtScore_->SetText(Localized("Gameplay_score") + " 0");
  txtMove_->SetText(Localized("Gameplay_move") + " 0");
  txtTime_->SetText(keyTimeLocalize_ + " 00:00");
  shownSeconds_ = 0;
}

void GamePlayUI::WriteHud() {
  const ResultData& r = ctx_.model.MyResult;
  txtScore_->SetText(Localized("Gameplay_score") + " " + std::to_string(r.PlayScore));
  txtMove_->SetText(Localized("Gameplay_move") + " " + std::to_string(r.Moves));
  shownSeconds_ = -1;
  WriteTime();
  redraw_ = true;
}

void GamePlayUI::WriteTime() {
  const int total = static_cast<int>(ctx_.model.MyResult.Time);
  if (total == shownSeconds_) return;
  shownSeconds_ = total;
  // Minutes run 0 to 59; whole hours are not shown.
  txtTime_->SetText(fmt::format("{} {:02d}:{:02d}", keyTimeLocalize_, (total / 60) % 60, total % 60));
  redraw_ = true;
}

std::string GamePlayUI::HudText() const {
  return txtScore_->GetText() + " | " + txtMove_->GetText() + " | " + txtTime_->GetText();
}

// ---- the frame ----

void GamePlayUI::Update(double dt) {
  const Vec2 screen = ctx_.app.ScreenSize();
  if (layoutPending_ || screen != laidOutFor_) ApplyLayout();
  // The clock stops with the last completed run, before any celebration.
  if (IsGameStarted && !covered_ && controller_ && !ctx_.model.IsWinGame()) {
    controller_->UpdateTimeInteractGame(static_cast<float>(dt));
    const double before = ctx_.model.MyResult.Time;
    ctx_.model.MyResult.Time += dt;
    if (ctx_.model.gameState.IsStageMode())
      UpdateStageTime(before, ctx_.model.MyResult.Time);
    else
      WriteTime();
  }
  if (controller_) controller_->UpdateTimePlayGame(static_cast<float>(dt));
  ShowCardsOncePicturesAreIn(dt);
  if (artDueIn_ > 0) {
    artDueIn_ -= dt;
    if (artDueIn_ <= 0) {
      artDueIn_ = 0;
      PrepareCardArt();
      RefreshBackground();
    }
  }
  UpdateFlights(static_cast<float>(dt));
  RunPendingKeys();  // a landing may have freed the board
  UpdateCards(static_cast<float>(dt));
  // Motion keeps the loop awake through the watch; a still change (the clock's next second)
  // needs this one frame only.
  if (redraw_) ctx_.app.RequestDraw();
  changedLastFrame_ = redraw_;
  redraw_ = false;
}

bool GamePlayUI::IsAnimating() const {
  if (FlightCount() > 0 || dragging_ || isHint_ || gliding_ || artDueIn_ > 0 || !cardsLayer_->ActiveSelf()) return true;
  for (CardView* v : pool_->ListCardView()) {
    if (v->Animating()) return true;
    // Let go and waiting for its flight (or, should none come, its way home).
    if (v->motion == CardMotion::Held && !liftedByKeyboard_) return true;
  }
  return !pool_->ListCardViewFake().empty();
}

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

void GamePlayUI::DisableInput(bool disabled) {
  inputDisabled_ = disabled;
  // The bar's panels (menu, settings, themes) wait for the board as the cards do; a won board
  // stays held until the next deal, which the menu offers.
  barLayer_->GetComponent<engine::Group>()->interactable = !disabled || ctx_.model.IsWinGame();
  if (disabled && liftedCard_ >= 0 && !liftedByKeyboard_ && !dragging_) pressedCard_ = -1;
}

void GamePlayUI::EnableInputPile(int32_t id, bool isEnable) {
  if (id >= 0 && id < kPileCount) listPileView_[id].acceptsInput = isEnable;
}

bool GamePlayUI::IsPileCompressed(int32_t pile) const {
  return pile >= 0 && pile < kPileCount && listPileView_[pile].IsScaled;
}

void GamePlayUI::SetPileCompressed(int32_t pile, bool compressed) {
  if (pile < 0 || pile >= kPileCount) return;
  listPileView_[pile].IsScaled = compressed;
  MarkDirty();
}

PileView* GamePlayUI::GetPileView(int32_t idPile) {
  for (PileView& pv : listPileView_)
    if (pv.Id == idPile && idPile < ctx_.model.GetTotalPile()) return &pv;
  return nullptr;
}

int GamePlayUI::GetEmptyFoundation() const {
  const auto& slots = ctx_.model.deskData.ListFoundation;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (slots[i].ListCard.empty()) return i;
  return -1;
}

}  // namespace spider::presentation
