/*
 * Builds the profile popup: a level bar, two tab buttons, and a masked viewport holding a page of
 * titles and a page of avatars. OnCustomAwake makes the fixed parts; the rows and avatars are made
 * at the first opening whose services provide their data, and later openings only refresh them. A
 * pick goes into the profile, redraws its page and the bar, and sets changed_ when it differs, so
 * that hiding the popup saves it. Both pages share one scroll offset, clamped against the page on
 * show. The profile is fetched anew at each use and may be null.
 */
#include "shell/profile_popup.h"

#include <algorithm>

#include "content/localization_manager.h"
#include "core/game_model.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/mask.h"
#include "engine/node.h"
#include "engine/text.h"
#include "presentation/level_slider_view.h"
#include "presentation/sprite_scaler.h"
#include "presentation/xlabel.h"
#include "profile/profile_model.h"
#include "shell/popup_manager.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Vec2 kProfilePortrait{900, 1500};
constexpr Vec2 kProfileLandscape{1400, 820};
constexpr float kRowHeight = 80;
// The pitch exceeds the row height by 8 units, which is the gap between rows; the wheel also
// scrolls by one pitch for each step.
constexpr float kRowPitch = 88;
constexpr int kAvatarColumns = 4;
constexpr Color kEven = Color::Hex(0xF1F4F6);
constexpr Color kOdd = Color::Hex(0xFFFFFF);
constexpr Color kChosen = Color::Hex(0xDCEFDD);

// The plate stays white and the button's state colours (which multiply it) carry the look,
// so that a row can change colour after its button first tinted it.
void SetPlateColor(engine::Image& plate, engine::Button& button, Color color) {
  // Disabled uses the same colour as normal, so a locked row keeps its stripe; its lock icon and
  // muted text tell it apart instead.
  plate.color = Color::White();
  button.normalColor = color;
  button.pressedColor = Lerp(color, Color::Black(), 0.12f);
  button.disabledColor = color;
  // A toggle is the button's way to tint again.
  const bool on = button.Interactable();
  button.SetInteractable(!on);
  button.SetInteractable(on);
}

// Anchored to the middle of the parent's right edge, so callers move the icon inwards with a
// negative x. It takes no raycasts, which leaves clicks to the row's button beneath it.
engine::Node& AddIcon(engine::Node& parent, const presentation::ArtReader& art, const char* name, Color tint,
                      float size) {
  engine::Node& node = parent.AddChild(name);
  node.SetRect({1, 0.5f}, {0.5f, 0.5f}, {size, size});
  auto& image = node.AddComponent<engine::Image>();
  image.raycastTarget = false;
  if (art) image.SetSprite(art(std::string("icons/") + name));
  image.color = tint;
  return node;
}

}  // namespace

// Index of the last title whose unlock level is strictly below the player's. With unlock levels 1,
// 5, 10 and level 10 it gives 1, because 10 < 10 fails; level 11 gives 2. When no title qualifies,
// or the list is empty, it gives 0.
int GetNumberItemCanSee(const TitlesData& titles, int level) {
  for (int i = static_cast<int>(titles.item.size()) - 1; i >= 0; --i)
    if (titles.item[static_cast<size_t>(i)].levelUnLock < level) return i;
  return 0;
}

// Turns that index into a count of rows from the top, never more than there are titles. Index 2
// gives 8 rows, indices 0 to 7, if the list is that long; an empty list gives 0.
int GetCreateItemsNumber(const TitlesData& titles, int level) {
  return std::min(static_cast<int>(titles.item.size()), GetNumberItemCanSee(titles, level) + 6);
}

ProfilePopup::ProfilePopup(PlayerServices services) : services_(std::move(services)) {}

ProfilePopup::~ProfilePopup() = default;

// Without a profile the player counts as level 1, so only titles that unlock at level 1 or lower
// are open.
int ProfilePopup::Level() const {
  const ProfileModel* profile = services_.Profile();
  return profile ? profile->levelUser : 1;
}

void ProfilePopup::OnCustomAwake() {
  auto& textures = App().Textures();
  kit::AddDim(Root());
  panel_ = &Root().AddChild("Panel");
  panel_->AddComponent<engine::Image>().color = kit::kPanel;
  title_ = &kit::AddText(*panel_, "Title", kit::Tr("Popup_Profile_title"), kit::kTitleSize, kit::kInk, {600, 96}, {});
  title_->wrap = false;
  title_->GetNode().AddComponent<presentation::Xlabel>("Popup_Profile_title");
  close_ = &kit::AddCloseButton(textures, *panel_);
  close_->onClick.Connect([this] {
    // A press is ignored while another popup lies on top or while this one is already hiding, so a
    // double click asks for only one hide.
    if (Manager().GetPopupOnTopStack() == this && !Manager().IsHiding(this)) Manager().HidePopup(true);
  });

  slider_ = std::make_unique<presentation::LevelSliderView>(App(), *panel_, services_.SliderContext());
  slider_->AvatarButton().onClick.Connect([this] { ShowAvata(); });

  btnTitle_ = &kit::AddButton(textures, *panel_, "BtnTitle", kit::Tr("Popup_Profile_titles"), {370, 90}, {}, kit::kAccent);
  // Relies on the kit button keeping its text in a child named Label; the result is used without a
  // null check, so renaming that child would break this line.
  btnTitle_->GetNode().FindChild("Label")->AddComponent<presentation::Xlabel>("Popup_Profile_titles");
  btnTitle_->onClick.Connect([this] {
    Manager().PlayButtonSound();
    services_.LogEvent("ui_action_Title", {{"action", "title"}});
    ShowTitleClick();
  });
  btnAvata_ = &kit::AddButton(textures, *panel_, "BtnAvata", kit::Tr("Popup_Profile_avatars"), {370, 90}, {},
                              kit::kSecondary);
  btnAvata_->GetNode().FindChild("Label")->AddComponent<presentation::Xlabel>("Popup_Profile_avatars");
  btnAvata_->onClick.Connect([this] {
    Manager().PlayButtonSound();
    services_.LogEvent("ui_action_Title", {{"action", "avata"}});
    ShowAvata();
  });

  viewport_ = &panel_->AddChild("Viewport");
  // The mask clips both pages to the viewport. The pages themselves are moved behind it by
  // SetScroll, and their rows keep fixed positions within the page.
  viewport_->AddComponent<engine::Mask>();
  titleView_ = &viewport_->AddChild("TitlesUI");
  avataView_ = &viewport_->AddChild("AvataUI");

  wheel_ = App().onEvent.Connect([this](const SDL_Event& e) {
    // The handler hears the application's events even while the popup is closed, hence the tests
    // for being shown and being on top; without them a wheel turn meant for another popup would
    // move this list.
    if (e.type != SDL_MOUSEWHEEL || !Shown() || Manager().GetPopupOnTopStack() != this) return;
    // SDL reports a turn away from the user as positive y, which lowers the offset and so moves
    // back towards the top of the list.
    SetScroll(scroll_ - static_cast<float>(e.wheel.y) * kRowPitch);
  });
  if (auto* localization = SingleInstance<content::LocalizationManager>::TryInstance())
    languageChanged_ = localization->ChangeLanguageAction.Connect([this] {
      // Row texts are set as finished strings, so a new language needs them read again. Before the
      // first opening there are no rows to refill.
      if (!rows_.empty()) ReloadTitle();
    });
}

void ProfilePopup::OnCustomLayout(bool portrait) {
  const Vec2 size = portrait ? kProfilePortrait : kProfileLandscape;
  panel_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, portrait ? 0.0f : -10.0f});
  panel_->GetComponent<engine::Image>()->SetTexture(
      kit::RoundedRect(App().Textures(), static_cast<int>(size.x), static_cast<int>(size.y), 40));
  const float top = size.y / 2;
  title_->GetNode().SetAnchoredPosition({0, top - 88});
  if (portrait) {
    slider_->Place({760, 150}, {0, top - 227});
    btnTitle_->GetNode().SetAnchoredPosition({-190, top - 370});
    btnAvata_->GetNode().SetAnchoredPosition({190, top - 370});
    // The viewport starts 430 below the panel's top edge and ends 40 above its bottom. For a
    // height of 1500 that is 1030 high with its centre at (320 - 710) / 2 = -195.
    viewSize_ = {800, size.y - 430 - 40};
    viewport_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, viewSize_, {0, (top - 430 + -top + 40) / 2});
  } else {
    slider_->Place({520, 150}, {-400, 130});
    btnTitle_->GetNode().SetAnchoredPosition({-400, -40});
    btnAvata_->GetNode().SetAnchoredPosition({-400, -150});
    // The header takes only 170 here, because the level bar and the tabs stand in the left column.
    // For a height of 820 the view is 610 high, centred at (240 - 370) / 2 = -65.
    viewSize_ = {780, size.y - 170 - 40};
    viewport_->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, viewSize_, {250, (top - 170 + -top + 40) / 2});
  }
  PlacePages();
}

// Sizes everything from viewSize_, so it runs after each layout change and again once rows or
// avatars have been created, as a layout that came earlier had none to place.
void ProfilePopup::PlacePages() {
  for (engine::Node* view : {titleView_, avataView_}) view->SetRect({0.5f, 1}, {0.5f, 1}, {viewSize_.x, 10}, {0, 0});
  const float rowWidth = viewSize_.x - 16;
  for (size_t i = 0; i < rows_.size(); ++i) {
    TitleRow& row = rows_[i];
    // Rows hang from the page's top edge with a centred pivot. The first centre lies at -40 - 4 =
    // -44, the second at -132, and ScrollToFocus depends on these being centres.
    row.node->SetRect({0.5f, 1}, {0.5f, 0.5f}, {rowWidth, kRowHeight},
                      {0, -kRowHeight / 2 - 4 - kRowPitch * static_cast<float>(i)});
    row.plate->SetTexture(kit::RoundedRect(App().Textures(), static_cast<int>(rowWidth), static_cast<int>(kRowHeight), 16));
    row.title->GetNode().SetRect({0, 0.5f}, {0, 0.5f}, {rowWidth * 0.62f, kRowHeight}, {28, 0});
    row.level->GetNode().SetRect({1, 0.5f}, {1, 0.5f}, {rowWidth * 0.3f, kRowHeight}, {-24, 0});
    // Check and lock share one spot, just left of the level text. That is safe to overlap because
    // ReloadTitle marks a row as chosen only when it is not locked.
    row.check->SetAnchoredPosition({-rowWidth * 0.3f - 40, 0});
    row.lock->SetAnchoredPosition({-rowWidth * 0.3f - 40, 0});
  }
  const float cell = viewSize_.x / kAvatarColumns;
  for (size_t i = 0; i < avatars_.size(); ++i) {
    const int col = static_cast<int>(i) % kAvatarColumns, line = static_cast<int>(i) / kAvatarColumns;
    const float side = cell - 36;
    AvatarItem& item = avatars_[i];
    // Columns are spread evenly around the page's centre. In a view 800 wide a cell is 200 and a
    // picture plate 164, so the four column centres are at -300, -100, 100 and 300, and the second
    // line is centred at -300.
    item.node->SetRect({0.5f, 1}, {0.5f, 0.5f}, {side, side},
                       {(static_cast<float>(col) - (kAvatarColumns - 1) / 2.0f) * cell, -cell / 2 - cell * static_cast<float>(line)});
    const int px = static_cast<int>(side);
    item.node->GetComponent<engine::Image>()->SetTexture(kit::RoundedRect(App().Textures(), px, px, px / 2));
    item.ring->SetRect({0.5f, 0.5f}, {0.5f, 0.5f}, {side + 20, side + 20});
    const int ring = px + 20;
    item.ring->GetComponent<engine::Image>()->SetTexture(kit::RoundedOutline(App().Textures(), ring, ring, ring / 2, 7));
  }
  // The view's height may have changed, so the old offset is clamped again; otherwise a taller
  // view could show empty space below the last row.
  SetScroll(scroll_);
}

// The order matters: the rows and avatars must exist before UpdateFocus collects their buttons.
// ShowTitleClick comes last of the content steps, so each opening starts on the titles page at the
// top.
void ProfilePopup::OnCustomShow(const PopupArgs&) {
  ProfileModel* profile = services_.Profile();
  // The automatic title first, so that the list marks the one the bar shows.
  if (profile) profile->GetAuToChangeTitleName();
  changed_ = false;
  InitTitle();
  InitAvata();
  UpdateFocus();
  slider_->SetSlider(profile ? profile->GetLevelInfo() : Vector3Int{1, 0, 0});
  ShowTitleClick();
  FadeIn(0.2f);
}

void ProfilePopup::OnCustomHide() {
  // The choice lasts: written now rather than at the next save of the game.
  if (changed_)
    if (ProfileModel* profile = services_.Profile()) profile->SaveProfileUser(false);
  // Cleared so that hiding again without a new pick writes nothing.
  changed_ = false;
}

void ProfilePopup::InitTitle() {
  // Rows are made once and then reused. Building them again would add a second set of nodes under
  // the page.
  if (!rows_.empty() || !services_.titles) {
    ReloadTitle();
    return;
  }
  auto& textures = App().Textures();
  for (size_t i = 0; i < services_.titles->item.size(); ++i) {
    TitleRow row;
    row.node = &titleView_->AddChild("ProfileItem");
    row.plate = &row.node->AddComponent<engine::Image>();
    row.button = &row.node->AddComponent<engine::Button>();
    // The index is captured by value, so each button keeps its own row number after the loop has
    // ended.
    const int index = static_cast<int>(i);
    row.button->onClick.Connect([this, index] { SelectTitle(index); });
    row.title = &kit::AddText(*row.node, "TxtTitle", "", kit::kBodySize, kit::kInk, {400, kRowHeight}, {});
    row.title->alignment = engine::Alignment::MiddleLeft;
    row.level = &kit::AddText(*row.node, "TxtLevel", "", kit::kSmallSize, kit::kMutedInk, {200, kRowHeight}, {});
    row.level->alignment = engine::Alignment::MiddleRight;
    row.check = &AddIcon(*row.node, services_.art, "icon_check", kit::kAccent, 48);
    row.lock = &AddIcon(*row.node, services_.art, "icon_lock", kit::kMutedInk, 44);
    rows_.push_back(row);
  }
  (void)textures;
  PlacePages();
  ReloadTitle();
}

// Fills the existing rows from the player's level and selection without creating nodes. It needs
// rows_ to match the titles list one to one, since both are read with the same index.
void ProfilePopup::ReloadTitle() {
  if (!services_.titles) return;
  const ProfileModel* profile = services_.Profile();
  const int level = Level();
  const int selected = profile ? profile->idTitleSelected : 0;
  const int shown = GetCreateItemsNumber(*services_.titles, level);
  for (size_t i = 0; i < rows_.size(); ++i) {
    TitleRow& row = rows_[i];
    const TitleUnit& unit = services_.titles->item[i];
    const int index = static_cast<int>(i);
    row.locked = level < unit.levelUnLock;
    const bool chosen = !row.locked && index == selected;
    row.title->SetText(row.locked ? unit.titleRepresent : presentation::TitleText(*services_.titles, index));
    row.title->color = row.locked ? kit::kMutedInk : kit::kInk;
    row.level->SetText(kit::Tr("Profile_GetLevel") + " " + std::to_string(unit.levelUnLock));
    row.check->SetActive(chosen);
    row.lock->SetActive(row.locked);
    SetPlateColor(*row.plate, *row.button, chosen ? kChosen : (index % 2 == 1 ? kOdd : kEven));
    row.button->SetInteractable(!row.locked);
    // Rows beyond the visible count are switched off rather than removed, so a higher level can
    // reveal them at a later reload. TitleRowsShown counts these flags, and the scroll range
    // follows from that count.
    row.node->SetActive(index < shown);
  }
}

void ProfilePopup::InitAvata() {
  if (!avatars_.empty() || !services_.avatars) {
    ReloadAvata();
    return;
  }
  for (size_t i = 0; i < services_.avatars->item.size(); ++i) {
    AvatarItem item;
    item.node = &avataView_->AddChild("AvataItem");
    auto& plate = item.node->AddComponent<engine::Image>();
    item.button = &item.node->AddComponent<engine::Button>();
    SetPlateColor(plate, *item.button, Color::Hex(0xE3EAEE));
    const int index = static_cast<int>(i);
    item.button->onClick.Connect([this, index] {
      Manager().PlayButtonSound();
      SelectAvatar(index);
    });
    engine::Node& icon = item.node->AddChild("Icon");
    icon.Stretch();
    auto& image = icon.AddComponent<engine::Image>();
    image.raycastTarget = false;
    // The pictures are drawn for large screens; a grid cell never shows more than this.
    constexpr int kAvatarPixels = 192;
    if (services_.art)
      image.SetSprite(presentation::PrescaledCopy(App().Renderer(), services_.art(services_.avatars->item[i].icon),
                                                  kAvatarPixels, kAvatarPixels, App().Textures().RendererAlive()));
    item.ring = &item.node->AddChild("Selected");
    auto& ring = item.ring->AddComponent<engine::Image>();
    ring.color = kit::kAccent;
    ring.raycastTarget = false;
    avatars_.push_back(item);
  }
  PlacePages();
  ReloadAvata();
}

// Exactly the avatar whose index equals the stored one shows its ring; a stored index outside the
// list leaves every ring off.
void ProfilePopup::ReloadAvata() {
  const ProfileModel* profile = services_.Profile();
  const int selected = profile ? profile->idAvataSelected : 0;
  for (size_t i = 0; i < avatars_.size(); ++i) avatars_[i].ring->SetActive(static_cast<int>(i) == selected);
}

// Ignores a missing profile, an index out of range and a locked row. Picking the current title
// again makes no sound and needs no save, yet it still counts as a choice by hand.
void ProfilePopup::SelectTitle(int index) {
  ProfileModel* profile = services_.Profile();
  if (!profile || index < 0 || index >= static_cast<int>(rows_.size()) || rows_[static_cast<size_t>(index)].locked) return;
  if (profile->idTitleSelected != index) {
    Manager().PlayButtonSound();
    changed_ = true;
  }
  // Picked by hand once: the title no longer follows the level on its own.
  if (GameModel* model = services_.Model()) model->Preferences().SetInt(ProfileKey::FirstAutochange, 1);
  services_.LogEvent("ui_action_Title", {{"action_title_pick", std::to_string(index)}});
  profile->idTitleSelected = index;
  ReloadTitle();
  // The bar is refreshed after the profile has the new index, so that it draws from the updated
  // selection.
  slider_->UpdateSliderView();
}

void ProfilePopup::SelectAvatar(int index) {
  ProfileModel* profile = services_.Profile();
  if (!profile || index < 0 || index >= static_cast<int>(avatars_.size())) return;
  // Or-ed with the old value, so that an earlier change in this opening is not forgotten when the
  // same avatar is clicked again.
  changed_ = changed_ || profile->idAvataSelected != index;
  profile->idAvataSelected = index;
  ReloadAvata();
  slider_->UpdateSliderView();
}

void ProfilePopup::StyleTab(engine::Button& tab, bool active) {
  SetPlateColor(*tab.GetNode().GetComponent<engine::Image>(), tab, active ? kit::kAccent : kit::kSecondary);
}

void ProfilePopup::ShowTitleClick() {
  titlePage_ = true;
  titleView_->SetActive(true);
  avataView_->SetActive(false);
  StyleTab(*btnTitle_, true);
  StyleTab(*btnAvata_, false);
  // Looking at the list is seeing the new title.
  if (ProfileModel* profile = services_.Profile()) profile->SetShowNotiTitle(false);
  // Must follow the clearing of the flag above, so that the bar's mark is updated from the new
  // state.
  slider_->UpdateNoti();
  SetScroll(0);
}

void ProfilePopup::ShowAvata() {
  titlePage_ = false;
  ReloadAvata();
  if (const ProfileModel* profile = services_.Profile())
    services_.LogEvent("ui_action_Title", {{"action_avatar_pick", std::to_string(profile->idAvataSelected)}});
  titleView_->SetActive(false);
  avataView_->SetActive(true);
  StyleTab(*btnTitle_, false);
  StyleTab(*btnAvata_, true);
  SetScroll(0);
}

bool ProfilePopup::TitlePageShown() const { return titlePage_; }

// Both pages' items at once: the hidden page's are skipped, so switching pages keeps the
// focus where the player left it.
void ProfilePopup::UpdateFocus() {
  std::vector<engine::Button*> focus{btnTitle_, btnAvata_};
  for (const TitleRow& row : rows_) focus.push_back(row.button);
  for (const AvatarItem& item : avatars_) focus.push_back(item.button);
  focus.push_back(close_);
  SetFocusOrder(std::move(focus), 0);
}

// Height of the page on show, which limits the scroll. Twelve shown rows give 12 * 88 + 8 = 1064;
// nine avatars fill (9 + 3) / 4 = 3 lines, or 600 units in a view 800 wide.
float ProfilePopup::ContentHeight() const {
  if (titlePage_) return static_cast<float>(TitleRowsShown()) * kRowPitch + 8;
  const int lines = (static_cast<int>(avatars_.size()) + kAvatarColumns - 1) / kAvatarColumns;
  return static_cast<float>(lines) * viewSize_.x / kAvatarColumns;
}

void ProfilePopup::SetScroll(float offset) {
  // The offset runs from 0 to the part that does not fit: 1064 of content in a view of 1030 allows
  // at most 34. The inner max keeps the upper bound at 0 for short content, as std::clamp needs
  // ordered bounds.
  scroll_ = std::clamp(offset, 0.0f, std::max(0.0f, ContentHeight() - viewSize_.y));
  titleView_->SetAnchoredPosition({0, scroll_});
  avataView_->SetAnchoredPosition({0, scroll_});
}

void ProfilePopup::ScrollToFocus() {
  engine::Button* focused = Focused();
  if (!focused) return;
  engine::Node& node = focused->GetNode();
  engine::Node* page = titlePage_ ? titleView_ : avataView_;
  // The tabs and the close button are not children of a page, and items of the hidden page have
  // another parent, so focus on them leaves the scroll alone.
  if (node.Parent() != page) return;
  // The item's top and bottom below the page's top edge, in canvas units.
  const float centre = -node.AnchoredPosition().y;
  const float half = node.SizeDelta().y / 2 + 10;
  // Scrolls just far enough to show the item with a margin of 10. In a view 1030 high, the twelfth
  // row has its centre at 1012 and its padded bottom at 1062, so the offset becomes 32.
  if (centre - half < scroll_) SetScroll(centre - half);
  if (centre + half > scroll_ + viewSize_.y) SetScroll(centre + half - viewSize_.y);
}

void ProfilePopup::OnKey(const SDL_Event& e) {
  // The base handles the key first, so the scroll follows whichever button has the focus
  // afterwards.
  PopupBase::OnKey(e);
  if (e.type == SDL_KEYDOWN) ScrollToFocus();
}

std::string ProfilePopup::Title() const { return title_ ? title_->GetText() : std::string(); }

int ProfilePopup::TitleRowsShown() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const TitleRow& r) { return r.node->ActiveSelf(); }));
}

bool ProfilePopup::TitleRowLocked(int index) const {
  return index >= 0 && index < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(index)].locked;
}

std::string ProfilePopup::TitleRowText(int index) const {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return {};
  return rows_[static_cast<size_t>(index)].title->GetText();
}

bool ProfilePopup::TitleRowPoint(int index, engine::Vec2& world) const {
  if (!titlePage_ || index < 0 || index >= static_cast<int>(rows_.size())) return false;
  const engine::Node& node = *rows_[static_cast<size_t>(index)].node;
  // Rows past the visible count are inactive and have no point to give. Avatars need no such test,
  // since they are only hidden together with their page.
  if (!node.ActiveInHierarchy()) return false;
  world = node.WorldRect().Center();
  return true;
}

bool ProfilePopup::AvatarPoint(int index, engine::Vec2& world) const {
  if (titlePage_ || index < 0 || index >= static_cast<int>(avatars_.size())) return false;
  world = avatars_[static_cast<size_t>(index)].node->WorldRect().Center();
  return true;
}

}  // namespace spider::shell
