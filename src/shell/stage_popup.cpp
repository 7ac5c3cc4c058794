/*
 * Shows the stages in a small pool of row nodes that are refilled as the list scrolls. Scrolling
 * by drag, wheel or key goes through ScrollTo, which clamps the offset and calls Refill; that
 * places the rows, rewrites the tiles whose row changed and moves the selection ring. Each show
 * takes a fresh copy of the records, which decides what is open until the next show. A tap or
 * Enter ends in Choose, which either closes the popup and deals the stage or shows why it is
 * locked. A new orientation or language builds the whole panel again.
 */
#include "shell/stage_popup.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/mask.h"
#include "engine/node.h"
#include "engine/pointer_handler.h"
#include "engine/text.h"
#include "engine/tween_manager.h"
#include "shell/icon_button.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kStageWon = kit::kAccent;
constexpr Color kStageNext = Color::Hex(0xFFB300);
constexpr Color kStageLocked = Color::Hex(0xCFD8DC);
constexpr Color kStageLockInk = Color::Hex(0x90A4AE);
constexpr Color kStagePathOpen = Color::Hex(0x81C784);
constexpr Color kStagePathShut = Color::Hex(0xE0E4E6);
constexpr Color kStageListBack = Color::Hex(0xEEF1EC);
constexpr float kStageTitleBand = 200.0f;
constexpr float kStageHintBand = 96.0f;
constexpr float kStageSideMargin = 40.0f;
constexpr float kStageLinkThickness = 12.0f;

Vec2 StagePanelSize(bool portrait) { return portrait ? Vec2{960, 1500} : Vec2{1240, 820}; }
float StageTileSide(bool portrait) { return portrait ? 168.0f : 148.0f; }

}  // namespace

StagePopup::~StagePopup() { hintFade_.Kill(); }

void StagePopup::OnCustomAwake() {
  kit::AddDim(Root());
  Build();
  // The wheel is heard from the app itself, so it arrives while the popup is covered or hidden
  // too; OnWheel filters those cases out with OnTop.
  wheel_ = App().onEvent.Connect([this](const SDL_Event& e) {
    if (e.type == SDL_MOUSEWHEEL) OnWheel(e);
  });
}

void StagePopup::Build() {
  const Vec2 size = StagePanelSize(portrait_);
  engine::Node& panel = Root().AddChild("Panel");
  panel_ = &panel;
  panel.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size);
  auto& plate = panel.AddComponent<engine::Image>();
  plate.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(size.x), static_cast<int>(size.y), 40));
  plate.color = kit::kPanel;

  title_ = kit::Tr("Popup_Stage_title");
  kit::AddText(panel, "Title", title_, kit::kTitleSize, kit::kInk, {size.x - 240, 96}, {0, size.y / 2 - 76}).wrap = false;
  progress_ = &kit::AddText(panel, "Progress", "", kit::kBodySize, kit::kMutedInk, {size.x - 240, 56},
                            {0, size.y / 2 - 150});
  progress_->wrap = false;

  // In portrait this is 1500 - 200 - 96 = 1204 units, in landscape 820 - 200 - 96 = 524.
  const float viewHeight = size.y - kStageTitleBand - kStageHintBand;
  engine::Node& view = panel.AddChild("List");
  view_ = &view;
  view.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {size.x - 2 * kStageSideMargin, viewHeight},
               {0, size.y / 2 - kStageTitleBand - viewHeight / 2});
  auto& back = view.AddComponent<engine::Image>();
  back.SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(size.x - 2 * kStageSideMargin),
                                   static_cast<int>(viewHeight), 28));
  back.color = kStageListBack;
  view.AddComponent<engine::Mask>();
  auto& drag = view.AddComponent<engine::PointerListener>();
  drag.onBeginDrag = [this](const engine::PointerEvent&) { dragged_ = true; };
  drag.onDrag = [this](const engine::PointerEvent& e) {
    // The drag distance is divided by the view's scale to get list units, so the rows keep up with
    // the pointer at any panel scale. The floor avoids a division by zero.
    const float scale = std::max(view_->WorldScale().y, 1e-3f);
    ScrollTo(scroll_ + e.delta.y / scale);
  };
  content_ = &view.AddChild("Rows");
  content_->Stretch();

  auto& hint = kit::AddText(panel, "LockedHint", kit::Tr("Popup_Stage_locked"), kit::kSmallSize + 4, kit::kMutedInk,
                            {size.x - 2 * kStageSideMargin, kStageHintBand}, {0, -size.y / 2 + kStageHintBand / 2});
  // The hint stays in the tree at alpha 0; RefuseLocked raises the group's alpha and fades it out
  // again.
  hint_ = &hint.GetNode();
  hint_->AddComponent<engine::Group>().alpha = 0;

  close_ = &kit::AddCloseButton(App().Textures(), panel);
  close_->onClick.Connect(CloseThen(nullptr));
  BuildRows();
}

void StagePopup::BuildRows() {
  rows_.clear();  // the old ones went with the old panel
  const float cell = CellSize();
  const float side = StageTileSide(portrait_);
  const float width = view_->SizeDelta().x;
  const float spacing = width / kStagesPerRow;
  // Enough rows to cover the view at any scroll, one more above and below.
  const int count = static_cast<int>(std::ceil(ViewHeight() / cell)) + 2;
  // In portrait 1204 / 230 rounds up to 6, plus 2 makes 8 rows; in landscape 524 / 200 gives 3 + 2
  // = 5. The vector must not be resized after this loop, because the click handlers hold
  // references to the tiles inside it.
  rows_.resize(static_cast<size_t>(count));
  for (Row& row : rows_) {
    row.node = &content_->AddChild("Row");
    row.node->SetRect({0.5f, 1.0f}, {0.5f, 0.5f}, {width, cell});
    // The path first, so the tiles cover its ends.
    row.up = &row.node->AddChild("Up").AddComponent<engine::Image>();
    row.up->raycastTarget = false;
    // The gap between two tiles is the cell less the tile, 230 - 168 = 62 in portrait. The extra 8
    // tucks 4 units under the tile at each end, so no seam shows.
    row.up->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {kStageLinkThickness, cell - side + 8}, {0, cell / 2});
    for (int c = 0; c + 1 < kStagesPerRow; ++c) {
      row.links[c] = &row.node->AddChild("Link").AddComponent<engine::Image>();
      row.links[c]->raycastTarget = false;
      row.links[c]->GetNode().SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {spacing - side + 8, kStageLinkThickness},
                                     {(static_cast<float>(c) - 1.0f) * spacing, 0});
    }
    for (int c = 0; c < kStagesPerRow; ++c) {
      Tile& tile = row.tiles[c];
      tile.node = &row.node->AddChild("Stage");
      // Columns are centred on the row: with the portrait spacing of 880 / 4 = 220 the tiles sit
      // at -330, -110, 110 and 330, and the three links above at -220, 0 and 220.
      tile.node->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {side, side}, {(static_cast<float>(c) - 1.5f) * spacing, 0});
      tile.plate = &tile.node->AddComponent<engine::Image>();
      tile.plate->SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(side), static_cast<int>(side), 32));
      // Not a kit button: its tint would keep the colour of the stage the tile showed first.
      auto& press = tile.node->AddComponent<engine::PointerListener>();
      // Each press on a tile starts as a possible tap. A drag that begins before the release sets
      // the flag, and the click is then ignored.
      press.onDown = [this](const engine::PointerEvent&) { dragged_ = false; };
      press.onClick = [this, &tile](const engine::PointerEvent&) {
        if (!dragged_) Choose(tile.stage);
      };
      tile.number = &kit::AddText(*tile.node, "Number", "", portrait_ ? 60.0f : 52.0f, Color::White(), {side, side * 0.5f},
                                  {0, side * 0.12f});
      tile.number->wrap = false;
      const engine::Sprite lock = services_.art ? services_.art("icons/icon_lock") : engine::Sprite{};
      tile.lock = &kit::AddPicture(*tile.node, "Lock", lock, {side * 0.42f, side * 0.42f}, {0, 0}, kStageLockInk);
      tile.starGroup = &tile.node->AddChild("Stars");
      tile.starGroup->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {side, side * 0.3f}, {0, -side * 0.26f});
      const float star = side * 0.24f;
      for (int k = 0; k < 3; ++k) {
        engine::Node& s = tile.starGroup->AddChild("Star");
        s.SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {star, star}, {(static_cast<float>(k) - 1.0f) * star * 1.05f,
                                                             k == 1 ? star * 0.12f : 0.0f});
        auto& image = s.AddComponent<engine::Image>();
        image.raycastTarget = false;
        tile.stars.push_back(&image);
      }
    }
  }
  if (ring_) ring_ = nullptr;  // it went with the old rows
}

float StagePopup::ViewHeight() const { return view_ ? view_->SizeDelta().y : 0.0f; }

// Input that would scroll, select or deal is taken only while the popup is shown, is the manager's
// top popup and is not already on its way out.
bool StagePopup::OnTop() const {
  return Shown() && Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this);
}

void StagePopup::OnCustomShow(const PopupArgs& data) {
  args_ = {};
  // The pointer form of any_cast gives null for an empty or different argument, so the popup then
  // opens with default arguments.
  if (const auto* a = std::any_cast<StageArgs>(&data)) args_ = *a;
  GameController* controller = services_.controller ? services_.controller() : nullptr;
  // This is a copy, so a later change to the model does not reach the tiles until the next show.
  // Without a controller the list is empty and only stage 0 is open.
  records_ = controller ? controller->Model().stageBestScore : std::vector<Stage>{};
  // A title that no longer matches its translation means the language changed, and the texts are
  // set only in Build.
  if (kit::Tr("Popup_Stage_title") != title_) Rebuild();
  // The star view needs a controller, so it is bound at the first show that finds one.
  if (!stars_) BindStars();
  if (stars_) stars_->Refresh();
  hintFade_.Kill();
  hint_->GetComponent<engine::Group>()->alpha = 0;
  // The next stage to play is selected and in view.
  const auto n = static_cast<int32_t>(records_.size());
  // With three records, stage 3 is selected if the last one has a star, otherwise stage 2, the one
  // that has to be won first. With no records it is stage 0.
  selected_ = StageItemAt(n, records_).unlocked ? n : std::max(n - 1, 0);
  listFocus_ = true;
  ringShown_ = false;
  SetFocusOrder({});  // the list has it
  // Refill skips a slot whose row number is unchanged. Clearing the numbers makes it rewrite each
  // visible tile from the new records.
  for (Row& row : rows_) row.row = -1;
  ScrollToRow(n / kStagesPerRow);
  FadeIn(0.2f);
}

void StagePopup::OnCustomHide() { hintFade_.Kill(); }

void StagePopup::OnCustomLayout(bool portrait) {
  // The popup starts out as portrait, so a first landscape layout rebuilds it. Before there is a
  // panel, only the flag is stored for Build to use.
  if (portrait == portrait_ && panel_) return;
  portrait_ = portrait;
  if (panel_) Rebuild();
}

// Made again at the new size or in the new language; the scroll keeps its first row.
void StagePopup::Rebuild() {
  const int32_t first = FirstRowInView();
  hintFade_.Kill();
  stars_.reset();  // it writes into the old panel's text
  // Tweens aimed at the panel are stopped before it is detached and let go.
  App().Tweens().KillTarget(*panel_);
  panel_->SetParent(nullptr);
  panel_ = nullptr;
  ring_ = nullptr;
  Build();
  // The star view holds a reference to the progress text, so it has to be made again after Build
  // has created the new one.
  BindStars();
  for (Row& row : rows_) row.row = -1;
  ScrollTo(static_cast<float>(first) * CellSize());
  SetFocusOrder({});
  listFocus_ = true;
}

void StagePopup::BindStars() {
  GameController* controller = services_.controller ? services_.controller() : nullptr;
  if (!controller) return;
  stars_ = std::make_unique<ItemView>(*controller, *progress_, ItemName::STAR_USED, kit::Tr("Popup_Stage_stars") + ": {0}");
  stars_->valueOf = [controller] { return controller->Model().StarRemain(); };
  stars_->Refresh();
}

// The offset is never negative, so the cast rounds down to the row that crosses the top edge, even
// when only part of it still shows.
int32_t StagePopup::FirstRowInView() const { return static_cast<int32_t>(scroll_ / CellSize()); }

void StagePopup::ScrollToRow(int32_t row) {
  // Whole rows from the top, the row about the middle of them.
  const int32_t visible = std::max(1, static_cast<int32_t>(ViewHeight() / CellSize()));
  // In portrait 1204 / 230 gives 5 whole rows, so row 10 scrolls to 10 - 2 = 8 rows, an offset of
  // 1840. Rows 0 to 2 leave the list at the top.
  ScrollTo(static_cast<float>(std::max(0, row - visible / 2)) * CellSize());
}

void StagePopup::ScrollTo(float offset) {
  const float cell = CellSize();
  // The last row stops at the bottom edge: in portrait 10000 * 230 - 1204 = 2298796. Offsets of
  // this size are still well within the whole numbers a float holds exactly.
  const float most = static_cast<float>(kStageRows) * cell - ViewHeight();
  scroll_ = std::clamp(offset, 0.0f, std::max(most, 0.0f));
  Refill();
}

void StagePopup::Refill() {
  const float cell = CellSize();
  const int32_t first = FirstRowInView();
  for (size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    // Each slot keeps the rows congruent to it, so a row scrolled by one cell keeps its slot.
    const int32_t slots = static_cast<int32_t>(rows_.size());
    // With 8 slots and first row 10, the base is 8: slots 2 to 7 hold rows 10 to 15, and slots 0
    // and 1 would hold 8 and 9, so they move on to 16 and 17. When the first row becomes 11, only
    // slot 2 changes, from 10 to 18.
    int32_t r = first - (first % slots) + static_cast<int32_t>(i);
    if (r < first) r += slots;
    const bool shown = r < kStageRows;
    row.node->SetActive(shown);
    if (!shown) continue;
    // Rows hang from the top edge and y grows upwards. Row 10 at scroll 2300 lands at -(2300 +
    // 115) + 2300 = -115, half a cell below the top.
    row.node->SetAnchoredPosition({0, -(static_cast<float>(r) * cell + cell / 2) + scroll_});
    // The position is set on each call, but the costlier tile contents only when the slot takes
    // another row.
    if (row.row == r) continue;
    row.row = r;
    for (int c = 0; c < kStagesPerRow; ++c) SetTile(row.tiles[c], StageAtPlace({r, c}));
    // The path: open where both of its stages are.
    for (int c = 0; c + 1 < kStagesPerRow; ++c) {
      // Neighbouring columns hold consecutive stages in rows of either direction, so the same test
      // serves both.
      const bool open = StageItemAt(row.tiles[c].stage, records_).unlocked &&
                        StageItemAt(row.tiles[c + 1].stage, records_).unlocked;
      row.links[c]->color = open ? kStagePathOpen : kStagePathShut;
    }
    row.up->GetNode().SetActive(r > 0);
    if (r > 0) {
      // Each row starts under the end of the one above: on the left for even rows.
      const int column = r % 2 == 0 ? 0 : kStagesPerRow - 1;
      const float spacing = view_->SizeDelta().x / kStagesPerRow;
      row.up->GetNode().SetAnchoredPosition({(static_cast<float>(column) - 1.5f) * spacing, cell / 2});
      // This is the first stage of the row. If it is open, the one before it, at the end of the
      // row above, is open as well, so one check is enough.
      row.up->color = StageItemAt(r * kStagesPerRow, records_).unlocked ? kStagePathOpen : kStagePathShut;
    }
  }
  // Tiles may now show other stages, so the ring has to be moved to the tile that holds the
  // selected one, or hidden if none does.
  PlaceSelection();
}

void StagePopup::SetTile(Tile& tile, int32_t stage) {
  tile.stage = stage;
  const StageItemData item = StageItemAt(stage, records_);
  // An open stage whose index equals the record count is the one not yet played. In a list of
  // three records that is index 3, drawn as number 4.
  const bool next = item.unlocked && stage == static_cast<int32_t>(records_.size());
  tile.plate->color = !item.unlocked ? kStageLocked : next ? kStageNext : kStageWon;
  tile.lock->SetActive(!item.unlocked);
  tile.number->GetNode().SetActive(item.unlocked);
  // The next stage has no stars yet to show: its number stands alone in the middle.
  tile.starGroup->SetActive(item.unlocked && !next);
  // The number and the stars are hidden on a locked tile, so what they last showed can stay.
  if (!item.unlocked) return;
  const float side = StageTileSide(portrait_);
  tile.number->GetNode().SetAnchoredPosition({0, next ? 0.0f : side * 0.12f});
  tile.number->SetText(std::to_string(stage + 1));
  tile.number->color = next ? kit::kInk : Color::White();
  const engine::Sprite full = services_.art ? services_.art("ui/star_full") : engine::Sprite{};
  const engine::Sprite empty = services_.art ? services_.art("ui/star_empty") : engine::Sprite{};
  for (int k = 0; k < 3; ++k) {
    const bool earned = k < item.star;
    engine::Image& image = *tile.stars[static_cast<size_t>(k)];
    image.SetSprite(earned ? full : empty);
    // Without pictures: plain gold and pale squares.
    if (full.Empty()) image.color = earned ? Color::Hex(0xFFC107) : Color::White().WithAlpha(0.35f);
    else image.color = earned ? Color::White() : Color::White().WithAlpha(0.55f);
  }
}

void StagePopup::PlaceSelection() {
  Tile* target = nullptr;
  // Rows switched off past the end of the list keep their old stage numbers, so they must not
  // count as a match.
  for (Row& row : rows_)
    for (Tile& tile : row.tiles)
      if (row.node->ActiveSelf() && tile.stage == selected_) target = &tile;
  const bool show = ringShown_ && listFocus_ && target;
  if (!show) {
    if (ring_) ring_->SetActive(false);
    return;
  }
  const float side = StageTileSide(portrait_) + 20.0f;
  // There is one ring at most. It is made on first use and then handed from tile to tile.
  if (!ring_) {
    ring_ = &target->node->AddChild("Selection");
    auto& image = ring_->AddComponent<engine::Image>();
    image.raycastTarget = false;
    image.SetTexture(kit::RoundedOutline(App().Textures(), static_cast<int>(side), static_cast<int>(side), 40, 6));
  }
  ring_->SetParent(target->node);
  // Centred again after each change of parent. It is 20 units larger than the tile, so 10 units
  // stand out on each side.
  ring_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {side, side});
  // The next stage's tile is amber itself.
  const bool next = selected_ == static_cast<int32_t>(records_.size()) && StageItemAt(selected_, records_).unlocked;
  ring_->GetComponent<engine::Image>()->color = next ? kit::kInk : kStageNext;
  ring_->SetActive(true);
}

void StagePopup::KeepInView(int32_t stage) {
  // Scrolls no further than needed to show the whole row. In landscape at scroll 0, row 3 spans
  // 600 to 800 and the view ends at 524, so the list moves to 800 - 524 = 276. A row already in
  // view still needs the Refill, which redraws the ring.
  const float cell = CellSize();
  const float top = static_cast<float>(PlaceOfStage(stage).row) * cell;
  if (top < scroll_)
    ScrollTo(top);
  else if (top + cell > scroll_ + ViewHeight())
    ScrollTo(top + cell - ViewHeight());
  else
    Refill();
}

void StagePopup::MoveSelection(int dColumn, int dRow) {
  // The arrows move over the tiles as they are drawn, not along the path.
  StagePlace place = PlaceOfStage(selected_);
  // Both axes stop at the edges instead of wrapping. Down from stage 2, at row 0 and column 2,
  // leads to row 1 and column 2, which is stage 5.
  place.column = std::clamp(place.column + dColumn, 0, kStagesPerRow - 1);
  place.row = std::clamp(place.row + dRow, 0, kStageRows - 1);
  selected_ = StageAtPlace(place);
  ringShown_ = true;
  KeepInView(selected_);
}

void StagePopup::OnKey(const SDL_Event& e) {
  // Key repeats are dropped, so holding an arrow moves the selection once.
  if (e.type != SDL_KEYDOWN || e.key.repeat || !OnTop()) return;
  const SDL_Keycode key = e.key.keysym.sym;
  if (key == SDLK_TAB) {
    // Two stops: the list and the close button.
    listFocus_ = !listFocus_;
    if (listFocus_) {
      SetFocusOrder({});
      ringShown_ = true;
      KeepInView(selected_);
    } else {
      // With the focus gone from the list, this hides the ring on the tile. The close button has
      // to be in the focus order before the base class sees the Tab.
      PlaceSelection();
      SetFocusOrder({close_});
      PopupBase::OnKey(e);  // shows the ring on the close button
    }
    return;
  }
  // An arrow pressed on the close button returns to the list and, by going on to the switch, also
  // moves the selection. Other keys are left to the base class.
  if (!listFocus_) {
    if (key == SDLK_UP || key == SDLK_DOWN || key == SDLK_LEFT || key == SDLK_RIGHT) {
      listFocus_ = true;
      SetFocusOrder({});
    } else {
      PopupBase::OnKey(e);
      return;
    }
  }
  // One row less than fits, so a row of the old page stays as a landmark: 5 - 1 = 4 in portrait, 2
  // - 1 = 1 in landscape.
  const int page = std::max(1, static_cast<int>(ViewHeight() / CellSize()) - 1);
  switch (key) {
    case SDLK_LEFT: MoveSelection(-1, 0); break;
    case SDLK_RIGHT: MoveSelection(1, 0); break;
    case SDLK_UP: MoveSelection(0, -1); break;
    case SDLK_DOWN: MoveSelection(0, 1); break;
    case SDLK_PAGEUP: MoveSelection(0, -page); break;
    case SDLK_PAGEDOWN: MoveSelection(0, page); break;
    case SDLK_HOME:
      selected_ = 0;
      ringShown_ = true;
      KeepInView(selected_);
      break;
    case SDLK_END:
      // This is the stage after the last record, which may still be locked; Enter then shows the
      // hint instead of dealing.
      selected_ = static_cast<int32_t>(records_.size());
      ringShown_ = true;
      KeepInView(selected_);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      if (!ringShown_) {
        ringShown_ = true;  // the first key shows what Enter would deal
        KeepInView(selected_);
      } else {
        Choose(selected_);
      }
      break;
    default: break;
  }
}

void StagePopup::OnWheel(const SDL_Event& e) {
  if (!OnTop()) return;
  // The precise value carries the fractions of smooth wheels; when it is zero the whole steps are
  // used.
  const float steps = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
  const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
  // A flipped wheel reports the opposite sign, which is undone here. One step up moves the list
  // back by three quarters of a cell, 172.5 units in portrait.
  ScrollTo(scroll_ - sign * steps * CellSize() * 0.75f);
}

void StagePopup::Choose(int32_t stage) {
  // The OnTop check also ignores a second tap while the popup is already closing, so a stage is
  // not requested twice.
  if (stage < 0 || !OnTop()) return;
  if (!StageItemAt(stage, records_).unlocked) {
    RefuseLocked(stage);
    return;
  }
  // The callback works on copies and does not capture the popup, so it does not depend on the
  // popup's later state.
  const StageArgs args = args_;
  auto services = services_;
  // CloseThen returns a function, which is called right here. The order inside matters to the
  // caller: onBeforeDeal runs ahead of the deal request and onChosen after it.
  CloseThen([services, args, stage] {
    if (args.onBeforeDeal) args.onBeforeDeal(stage);
    if (GameController* c = services.controller ? services.controller() : nullptr) c->RequestLoadNewDealStage(stage);
    if (args.onChosen) args.onChosen(stage);
  })();
}

// A locked stage stays shut; its tile shakes and a line says what opens it.
void StagePopup::RefuseLocked(int32_t stage) {
  for (Row& row : rows_)
    for (Tile& tile : row.tiles)
      if (tile.stage == stage && row.node->ActiveSelf()) {
        App().Tweens().KillTarget(*tile.node);
        const Vec2 at = tile.node->AnchoredPosition();
        // The node is held weakly because a rebuild can drop the tile during the 0.3 second shake.
        App().Tweens().PunchAnchorPos(*tile.node, {14, 0}, 0.3f, 8).OnComplete([weak = tile.node->weak_from_this(), at] {
          if (auto node = weak.lock()) node->SetAnchoredPosition(at);
        });
      }
  auto* group = hint_->GetComponent<engine::Group>();
  // An earlier fade is stopped first, or it would keep lowering the alpha just set. The line then
  // stays for two seconds and fades over 0.6.
  hintFade_.Kill();
  group->alpha = 1;
  hintFade_ = App().Tweens().Fade(*group, 0.0f, 0.6f).SetDelay(2.0f);
}

bool StagePopup::StagePoint(int32_t stage, engine::Vec2& world) const {
  const engine::Rect viewRect = view_->WorldRect();
  for (const Row& row : rows_) {
    if (!row.node->ActiveSelf()) continue;
    for (const Tile& tile : row.tiles)
      if (tile.stage == stage) {
        // The point is written for a tile in a spare row outside the view too, with false
        // returned. It is left untouched only when no active row holds the stage.
        world = tile.node->WorldRect().Center();
        return viewRect.Contains(world);
      }
  }
  return false;
}

}  // namespace spider::shell
