#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/signal.h"
#include "cinematic/slt_view.h"
#include "core/ports.h"
#include "engine/geometry.h"
#include "engine/routine_runner.h"
#include "engine/texture.h"
#include "engine/tween.h"

namespace spider::engine {
class App;
class Image;
class Node;
}  // namespace spider::engine

namespace spider::cinematic {

class CircleCardCinematic;
class ShapeCinematic;
class SpiderView;

// One card of the won board as the celebration takes it over.
struct CelebrationCard {
  int32_t numberId = 0;
  engine::Sprite face;        // its picture at its drawn size; empty: asked of the face source
  engine::Vec2 world{0, 0};   // where it lies now, world pixels
  engine::Vec2 size{0, 0};    // its drawn size in pixels
  bool shown = false;         // visible on the board now (the top card of its slot)
};

// The win celebrations: plays one of ten card animations over the won board on a layer of its
// own, tells the rules when the result may show (after 4 s, at once when the window turns or
// the player clicks or presses a key), and tears everything down when the next board comes.
//
// Coordinates: the layer is a stage centred on the window, in units of a 1080 x 1920 portrait
// (matching factor cvScale), scaled down further when a figure would not fit; the pictures
// under it are drawn at their own pixel size whatever that scale.
class CinematicManager : public IWinCelebration {
 public:
  struct Hooks {
    // The board's short win effect, handed the rest (none: straight on).
    std::function<void(Action)> screenEffect;
    // The won board's cards, for each foundation slot its run from the top card down; the
    // board stops drawing them.
    std::function<std::vector<CelebrationCard>()> collectCards;
    std::function<int32_t()> totalDealWin;          // wins so far, this one counted
    std::function<std::string()> firstInstallValue; // the remote value (none: the default)
    FaceSource faces;                               // the selected face set's pictures
    std::function<int32_t()> selectedFaceSet;
  };

  explicit CinematicManager(engine::App& app, Hooks hooks = {});
  ~CinematicManager() override;
  CinematicManager(const CinematicManager&) = delete;
  CinematicManager& operator=(const CinematicManager&) = delete;

  // ---- the rules' port ----
  void StartWinCelebration(Action onEnded) override;
  void StopWinCelebration() override;

  // Starts a celebration (in the next frame) with these cards; finish runs once when the
  // result may show.
  void Play(std::vector<CelebrationCard> cards, Action finish);
  // Ends whatever runs: the end steps, the figures stopped and hidden, the cards put away.
  void OnEndCinematic();
  // A click or a key: the result comes now and the celebration is over.
  void Skip();

  int32_t TestIndex() const { return testindex; }
  // 0 to 9 forces that celebration (larger values are 9); below 0 the usual choice.
  void SetTestIndex(int32_t index) { testindex = index < 0 ? -1 : std::min(index, 9); }
  int32_t GetFirstTimeCinematic() const;
  void ChangeCinematicCanvas(int32_t cinematicID);

  // ---- state, for the game, the tests and the bench ----
  int32_t Current() const { return current_; }    // the running celebration, -1 none
  bool FinishPending() const { return static_cast<bool>(FinishTimeCinematic); }
  bool Started() const { return started_; }       // Play asked for, celebration not over
  double Elapsed() const { return elapsed_; }     // seconds since the celebration began
  float StageScale() const { return stageScale_; }
  engine::Node& Layer() const { return *layer_; }
  // World rectangles of every picture shown on the layer.
  std::vector<engine::Rect> ShownPictures() const;
  int ShownCards() const;
  // Something of it is on the layer: a card or a figure.
  bool Showing() const;

  // Scene settings.
  std::vector<float> cinematicCanvasScale;  // landscape matching factor per celebration
  float moveDistance = 700.0f;
  float RotateSpeed = -30.0f;
  std::mt19937 random{0x5EED};

 private:
  using Routine = engine::Routine;
  void Begin();
  void OnOrientationChange();
  void StartSpider();
  void StartLine();
  void StartRotate();
  void StartClock();
  void StartSquare();
  void StartTriangle();
  void StartCircle();
  void StartThumbup();
  void StartStar();
  void StartFace();
  void CallFinish();
  void Relayout();
  engine::Vec2 Extent(int32_t index) const;
  void PrepareCards(const std::vector<CelebrationCard>& cards);
  engine::Node& Card(int i) const { return *cardNodes_[static_cast<size_t>(i)]; }
  engine::Image& CardImage(int i) const { return *cardImages_[static_cast<size_t>(i)]; }
  void ShowCard(int i, bool shown);
  void HideAllCards();
  void KillCardTweens();
  void RegisterEnd(std::function<void()> step);
  void StopSteps();
  void StartStep(Routine routine);
  engine::Vec2 ScreenHalfInUnits() const;
  bool SoftwareRenderer() const;
  float SpiderPixels() const;

  // The celebrations.
  void Gather();
  void FoldAway();
  Routine SpiderCinematic();
  Routine LineCinemaic();
  Routine RotateCinematic();
  Routine ShapeRun(ShapeCinematic& shape, bool clock);
  Routine CircleCardCinematic();
  Routine SheetCinematic(const char* animname);
  Routine FinishTimer();
  void EndShape(ShapeCinematic& shape);

  engine::App& app_;
  Hooks hooks_;
  std::shared_ptr<engine::Node> layerOwner_;
  engine::Node* layer_ = nullptr;   // the scene's root
  engine::Node* stage_ = nullptr;   // centred, scaled
  engine::Node* steps_ = nullptr;   // the running steps' owner
  engine::Node* CardHolder = nullptr;
  engine::Node* RotateCenter = nullptr;
  std::unique_ptr<SpiderView> _spiderViewUsed;
  std::unique_ptr<ShapeCinematic> _clockScript, _squareScript, _triangleScript;
  std::unique_ptr<cinematic::CircleCardCinematic> _circleCardCinematic;
  std::unique_ptr<SLTView> _sltView;
  std::array<void (CinematicManager::*)(), 10> cinematicAction{};

  std::vector<engine::Node*> cardNodes_;
  std::vector<engine::Image*> cardImages_;
  std::vector<engine::Vec2> flyDirection_, flyFrom_;
  std::vector<float> flyAngle_, flyAge_;
  std::vector<std::function<void()>> NotifyEndCinematic;
  Action FinishTimeCinematic;
  Action onEnded_;
  int32_t testindex = -1;
  int32_t cardDoneMove = 0;
  int32_t cardCount_ = 0;
  int32_t current_ = -1;
  float moveSpeed = 0;
  float cvScale = 0;
  float stageScale_ = 1;
  engine::Vec2 cardPixels_{100, 140};
  engine::Vec2 markerPixels_{0, 0};
  bool started_ = false;
  bool skipAsked_ = false;
  bool resultShown_ = false;
  uint64_t generation_ = 0;
  uint64_t finishCall_ = 0;
  std::shared_ptr<engine::Texture> marker_;
  bool portrait_ = true;
  double elapsed_ = 0;
  uint64_t playCall_ = 0;
  std::vector<ScopedConnection> connections_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace spider::cinematic
