#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "core/game_controller.h"
#include "core/ports.h"
#include "engine/geometry.h"
#include "engine/routine_runner.h"
#include "engine/texture.h"
#include "engine/tween.h"
#include "presentation/board_layout.h"
#include "presentation/card_art.h"
#include "presentation/card_view.h"

namespace spider {
class PlayerActions;
}
namespace spider::content {
class LoadAssetBundles;
class LocalizationManager;
}  // namespace spider::content
namespace spider::engine {
class App;
class Image;
class Node;
class Text;
class TextureCache;
struct PointerEvent;
}  // namespace spider::engine

namespace spider::presentation {

class BoardHud;
class BoardTextInfo;
class PoolManager;
class SoundManager;
class XButton;

// Reads an interface picture by name ("ui/card_shadow", "icons/icon_hint"); an empty sprite
// when there is none.
using ArtReader = std::function<engine::Sprite(const std::string& name)>;
// The drawn art of the build (generated/art): the 2x pictures, each read once while in use.
ArtReader ArtFolderReader(engine::TextureCache& textures, const std::filesystem::path& artRoot);

// What the gameplay screen is built with. Everything is borrowed and must outlive it.
struct GamePlayContext {
  GamePlayContext(engine::App& a, GameModel& m, content::LoadAssetBundles& b, SoundManager& s)
      : app(a), model(m), bundles(b), sound(s) {}

  engine::App& app;
  GameModel& model;
  content::LoadAssetBundles& bundles;
  SoundManager& sound;
  const content::LocalizationManager* localization = nullptr;  // none: keys show as they are
  IEventSink* events = nullptr;
  ArtReader art;  // none: plain shapes stand in for the interface pictures
  // True: the screen listens to the keys itself. A screen stack that owns input sets it false
  // and hands the keys over with HandleKey while the board is on top.
  bool ownsKeys = true;
  // The buttons that open the shell's screens, the back key (Escape) and F11.
  std::function<void()> onMenu, onSettings, onThemes, onToggleFullScreen;
  // A new deal's views are made (the rating prompt and the interstitial follow it).
  std::function<void()> onNewDealLaidOut;
};

// One tableau pile: its marker, its glows, its compression flag and its drop collider.
struct PileView {
  int32_t Id = 0;
  bool IsScaled = false;
  bool acceptsInput = true;
  engine::Node* node = nullptr;
  engine::Node* collider = nullptr;  // covers the pile's cards; the drop test finds it
  engine::Image* BaseImage = nullptr;
  engine::Image* imgHint = nullptr;    // hint glow on an empty pile
  engine::Image* imgHintAfk = nullptr; // idle marker
  engine::Image* targetGlow = nullptr; // a legal target while dragging
  engine::Tween tweenColor;
};

// The gameplay screen: draws the board from the model and animates what the controller
// reports, as the board port of the rules. Build it, build the controller with it as the
// board port, then Attach the controller (see README.md).
class GamePlayUI : public IBoardView {
 public:
  GamePlayUI(GamePlayContext ctx, engine::Node& parent);
  ~GamePlayUI() override;
  GamePlayUI(const GamePlayUI&) = delete;
  GamePlayUI& operator=(const GamePlayUI&) = delete;

  // Connects to the controller (notifications, the player's actions); the screen takes no
  // input before.
  void Attach(GameController& controller);
  void Detach();

  // ---- the board port ----
  void SetBoardInputEnabled(bool enabled) override;
  void ShowBoardText(const std::string& text, float seconds) override;
  void CloseBoardText() override;
  void ShowMapLabel(const std::string& label) override { mapLabel_ = label; }
  // Lands the flights (their completions run), then stops everything else of the board.
  void ClearCardViews() override;
  void SetGamePlayed() override { gamePlayed_ = true; }
  bool IsGamePlayed() const override { return gamePlayed_; }
  void LoadUIGamePlay() override;
  void StopHintAnimations() override { StopAllHint(); }
  bool IsPileCompressed(int32_t pile) const override;
  void SetPileCompressed(int32_t pile, bool compressed) override;
  void FlyCardsToPile(int32_t cardId, int32_t pile, float seconds, Action onLanded) override;
  void FlyDealtCard(int32_t cardId, int32_t pile, float seconds, Action onLanded) override;
  void FlyCardsToStock(const std::vector<int32_t>& cardIds, Action onAllLanded) override;
  void FlyRunToFoundation(int32_t kingId, int32_t slot, Action onLanded) override;
  void FlyRunToPile(int32_t kingId, int32_t pile, Action onLanded) override;
  void FlyShuffledCard(int32_t cardId, int32_t pile, float seconds, Action onLanded) override;
  void ShakeCard(int32_t cardId) override;
  void ShowHintCard(const std::vector<HintData>& hints) override;
  void ShowAutoHintCard(const std::vector<AutoHintData>& hints) override;
  void HintThisPile(int32_t pile) override;
  void HintStock() override;
  bool IsHintPlaying() const override { return isHint_; }

  // ---- the screen ----
  // A saved game: the board rebuilt at once, no opening deal.
  void ResumeGame();
  // A short win effect (the Kings hop on the foundation); onCompleted runs once when it ends,
  // also when the screen goes first. The celebrations proper belong to the cinematic layer.
  void PlayCinematicWin(Action onCompleted);
  void OnOrientationChange();
  // The language changed: the score line and the bar read their texts again.
  void RefreshTexts();
  // Another screen is over the board: the clock and the idle timer stand still.
  void SetCovered(bool covered);
  bool Covered() const { return covered_; }
  // A key for the board (from the screen stack, when it owns the keys).
  void HandleKey(const SDL_KeyboardEvent& key);
  // The opening deal is under way; a click, a touch or a key hurries it to the end (the
  // cards fly the rest of their way at once, quickly, instead of one group after another).
  bool IsDealingOpening() const { return openingDeal_; }
  void HurryOpeningDeal();
  // The cards are drawn with their face set (not hidden while it arrives).
  bool ShowsCardPictures() const;
  void EnableInputPile(int32_t id, bool isEnable);
  void StopAllHint();
  void StopAllHintPileAndStock();
  void ResetGamePlay();
  // The score line and the button bar.
  BoardHud& Hud() const { return *hud_; }
  // The first free foundation slot, or -1.
  int GetEmptyFoundation() const;
  PileView* GetPileView(int32_t idPile);
  // Something moves or changed since the last frame; when false the frame would look the same.
  bool NeedsRedraw() const;
  bool IsAnimating() const;

  bool IsGameStarted = false;

  // ---- for the tests, the bench and the app ----
  const BoardLayout& Layout() const { return layout_; }
  engine::Node& Root() const { return *root_; }
  CardView* ViewOf(int32_t cardId) const;
  // Centre of a card in world coordinates (y up), where a pointer would touch it: its
  // visible strip for a covered card.
  engine::Vec2 CardTouchPoint(int32_t cardId) const;
  engine::Vec2 PileDropPoint(int32_t pile) const;
  engine::Vec2 StockTouchPoint() const;
  engine::Vec2 ButtonPoint(const std::string& name) const;
  XButton* Button(const std::string& name) const;
  int StackCount() const;
  int FocusPile() const { return focusPile_; }
  int FocusCard() const { return focusCard_; }
  engine::Node& FocusFrame() const { return *focus_; }
  int KeyTargetPile() const { return keyTargetPile_; }
  bool IdleHintShowing() const { return autoHintRoutine_.Id() != 0; }
  bool KeyboardLifted() const { return liftedCard_ >= 0 && liftedByKeyboard_; }
  bool HasPendingKey() const { return keyCount_ > 0; }
  int PendingKeys() const { return static_cast<int>(keyCount_); }
  const std::string& BannerText() const;
  bool BannerVisible() const;
  int FlightCount() const;
  int FlightsStarted() const { return flightsStarted_; }
  // For the latency measurements: pointer releases, clicks and keys the board took, and the
  // frames in which a flying card moved.
  int Releases() const { return releases_; }
  int MovingFrames() const { return movingFrames_; }
  PoolManager& Pool() const { return *pool_; }
  // The arc of the last completed-run flight: its highest point above the straight line.
  float LastRunArcHeight() const { return lastRunArc_; }
  // Cards drawn with a plain face because their picture is missing.
  int PlainFaces() const;

 private:
  struct Flight {
    enum class Target : uint8_t { Rest, Slot };
    std::vector<int32_t> cards;
    float t = 0;
    float duration = 0.25f;
    engine::Ease ease = engine::Ease::OutCubic;
    float arc = 0;  // hop height in pixels (completed runs)
    Target target = Target::Rest;
    int slot = -1;
    bool flipOnLanding = false;  // dealt cards turn face up when they land
    bool hideOnLanding = false;  // back to the stock
    bool opening = false;        // the opening deal: the player may hurry it
    float pace = 1;              // its time runs this many times faster
    bool active = false;
    Action onLanded;
  };

  void BuildScene();
  void BindButtons();
  engine::Sprite Art(const std::string& name) const;
  void ApplyLayout();
  CardArt::Selection ArtSelection() const;
  // Puts freshly cut interface pictures on the piles, slots and glows.
  void ApplyInterfaceArt();
  void ShowCardsOncePicturesAreIn(double dt);
  void PlaceBanner();
  std::string Localized(const std::string& key) const;
  void BindButton(const std::string& name, const std::string& action, std::function<void()> fn);

  // Cards.
  void BuildBoardViews(bool opening);
  void ReleaseBoardViews();
  CardView* MakeCardView(int32_t id);
  void RefreshCard(CardView& v);
  void RefreshPile(int pile);
  void RecomputeSpacing();
  void MarkDirty() { dirty_ = true; }
  PointF RestPosition(const CardView& v) const;
  PointF SlotPosition(int slot) const;
  void Restack(int pile);
  void SyncStacks();
  void PlaceStacks();
  // The card back on a stock stack; a plain red card until the back has loaded.
  void ShowBackOn(engine::Image& stack) const;
  void UpdateCards(float dt);
  void UpdatePileColliders();

  // Flights.
  int StartFlight(Flight flight);
  void UpdateFlights(float dt);
  void FinishFlight(int index);
  void LandAllFlights();
  std::vector<int32_t> RunFrom(int32_t cardId) const;

  // The opening deal.
  engine::Routine OpeningDeal();
  void ReleaseOpeningHold();
  void ReleaseLiftHold();
  void Hurry(int flight);
  engine::Routine StackArrival(int count);

  // Input.
 public:
  // The back key (Escape, the mouse back button): true when the board used it (a lifted run
  // put back); otherwise the shell acts on it.
  bool OnBackKey();

 private:
  void OnPointerDown(const engine::PointerEvent& e);
  void OnBeginDrag(const engine::PointerEvent& e);
  void OnDrag(const engine::PointerEvent& e);
  void OnEndDrag(const engine::PointerEvent& e);
  void OnClick(const engine::PointerEvent& e);
  void OnEvent(const SDL_Event& e);
  void OnKey(const SDL_KeyboardEvent& key);
  void RunKey(SDL_Keycode sym, bool ctrl);
  // The rules' input lock (no rules attached: locked).
  bool InputLocked() const;
  // A rule animation, the opening deal or a run held by the mouse: keys wait.
  bool KeysWait() const;
  void QueueKey(SDL_Keycode sym, bool ctrl);
  void RunPendingKeys();
  void DropPendingKeys() { keyHead_ = keyCount_ = 0; }
  int32_t CardAt(PointF p) const;
  bool StockAt(PointF p) const;
  void LiftRun(int32_t cardId, PointF grab);
  void MoveLifted(PointF to);
  void DropLifted(const std::vector<int32_t>& piles);
  void CancelLift();
  std::vector<int32_t> PilesUnderLifted() const;
  void ShowTargets(bool show);
  void UpdateCursor(PointF p);
  void MoveFocus(int dx, int dy);
  void PlaceFocus();
  void PressStock();
  void OnAnyInput();
  PointF ToScreen(engine::Vec2 world) const;
  engine::Vec2 ToWorld(PointF screen) const;

  // Hints.
  engine::Routine HintRoutine(std::vector<HintData> hints);
  engine::Routine AutoHintRoutine(std::vector<AutoHintData> hints);
  void RemoveHintGlows();
  void StopAutoHint();
  engine::Routine CelebrationRoutine(Action onEnded);

  void Update(double dt);

  GamePlayContext ctx_;
  GameController* controller_ = nullptr;
  std::unique_ptr<PlayerActions> actions_;
  std::vector<ScopedConnection> connections_;  // to the attached controller

  std::shared_ptr<engine::Node> rootOwner_;
  engine::Node* root_ = nullptr;
  engine::Node* bgNode_ = nullptr;
  engine::Image* imgBg_ = nullptr;
  engine::Node* touch_ = nullptr;
  engine::Node* pilesLayer_ = nullptr;
  engine::Node* slotsLayer_ = nullptr;
  engine::Node* stockLayer_ = nullptr;
  engine::Node* cardsLayer_ = nullptr;
  engine::Node* fxLayer_ = nullptr;
  engine::Node* blocker_ = nullptr;
  engine::Node* shadow_ = nullptr;
  engine::Node* focus_ = nullptr;
  engine::Node* hintGlow_ = nullptr;
  engine::Node* afkGlow_ = nullptr;
  engine::Node* stockGlow_ = nullptr;
  std::array<engine::Image*, kFoundationSlots> slotImages_{};
  std::unique_ptr<BoardHud> hud_;
  std::unique_ptr<BoardTextInfo> boardTextInfo_;
  std::unique_ptr<PoolManager> pool_;
  std::array<PileView, kPileCount> listPileView_{};

  BoardLayout layout_;
  engine::Vec2 laidOutFor_{0, 0};
  bool layoutPending_ = true;
  std::unique_ptr<CardArt> art_;

  std::vector<CardView*> views_;  // by card id
  std::vector<Flight> flights_;
  std::vector<int> finished_;
  std::vector<SpacingCard> spacingScratch_;
  std::vector<int> padScratch_;
  int flightsStarted_ = 0;
  int releases_ = 0;
  int movingFrames_ = 0;
  int stackLimit_ = 1 << 20;  // stacks shown while they arrive at a new deal
  float lastRunArc_ = 0;
  bool dirty_ = true;
  bool gliding_ = false;  // a resting card still on its way to a new place
  bool gamePlayed_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool redraw_ = true;
  bool changedLastFrame_ = true;
  bool covered_ = false;
  bool openingDeal_ = false;
  InputLock::Token openingHold_;
  float openingPace_ = 1;
  std::string mapLabel_;

  // Held or lifted run.
  int32_t liftedCard_ = -1;
  std::vector<int32_t> liftedRun_;
  PointF grabOffset_;
  PointF liftedFrom_;
  bool liftedByKeyboard_ = false;
  InputLock::Token liftHold_;  // a run held by the mouse or lifted from the keyboard
  int32_t pressedCard_ = -1;
  bool pressedStock_ = false;
  bool dragging_ = false;
  int focusPile_ = 0;
  int focusCard_ = -1;  // -1: the pile itself (its top card or its marker)
  bool focusShown_ = false;
  int keyTargetPile_ = -1;
  // Keys pressed while the board was held, played in order once it is free: the arrows must
  // wait with the rest, or a fast player's next lift lands on the wrong pile.
  struct QueuedKey {
    SDL_Keycode sym = SDLK_UNKNOWN;
    bool ctrl = false;
  };
  static constexpr size_t kKeyQueue = 64;
  std::array<QueuedKey, kKeyQueue> keyQueue_{};
  size_t keyHead_ = 0, keyCount_ = 0;
  SDL_Cursor* handCursor_ = nullptr;
  SDL_Cursor* arrowCursor_ = nullptr;
  bool handShown_ = false;

  // Hints.
  bool isHint_ = false;
  engine::RoutineHandle hintRoutine_, autoHintRoutine_, openingRoutine_, stacksRoutine_, winRoutine_;
  std::vector<CardView*> hintCards_;
  engine::Tween hintTween_;
  std::vector<engine::Tween> pileGlowTweens_;
  engine::Tween stockGlowTween_;
  Action winEnded_;
  ScopedConnection update_, event_, resize_, motion_;
  size_t resizeSignal_ = 0;
};

}  // namespace spider::presentation
