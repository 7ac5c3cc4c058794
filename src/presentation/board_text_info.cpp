/*
 * Shows a message by activating a node and fading its group's alpha. One tween handle holds the
 * fade in or a forced fade out, the other a sequence that waits, fades out and deactivates the
 * node. Showing and hiding both kill the two handles first, so a pending step of an earlier
 * message cannot act on the new state.
 */
#include "presentation/board_text_info.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/tween_manager.h"

namespace spider::presentation {

BoardTextInfo::BoardTextInfo(engine::Node& parent, engine::TweenManager& tweens) : tweens_(tweens) {
  node_ = &parent.AddChild("BoardTextInfo");
  group_ = &node_->AddComponent<engine::Group>();
  group_->alpha = 0;
  group_->blocksRaycasts = false;
  auto& panel = node_->AddComponent<engine::Image>();
  panel.color = engine::Color::Hex(0x101418, 0.78f);
  panel.raycastTarget = false;
  engine::Node& text = node_->AddChild("Text");
  text.Stretch();
  txtInfo_ = &text.AddComponent<engine::Text>();
  txtInfo_->color = engine::Color::White();
  txtInfo_->wrap = true;
  node_->SetActive(false);
}

void BoardTextInfo::ShowInfo(const std::string& info, float duration) {
  tweenFade_.Kill();
  tweenFade2_.Kill();
  // At least 1 second keeps the interval below at 0.4 or more, past the end of the 0.3 second fade
  // in.
  duration = std::max(1.0f, duration);
  text_ = info;
  txtInfo_->SetText(info);
  node_->SetActive(true);
  // Width follows the text, within the room it has.
  Resize();
  tweenFade_ = tweens_.Fade(*group_, 1.0f, 0.3f);
  tweenFade2_ = tweens_.Sequence();
  // The sequence runs alongside the fade in: for duration 2 it waits 1.4 seconds, fades, and
  // deactivates the node at 1.6.
  tweenFade2_.AppendInterval(duration - 0.6f)
      .Append(tweens_.Fade(*group_, 0.0f, 0.2f))
      .AppendCallback([this] { node_->SetActive(false); });
}

void BoardTextInfo::ForceHideInfor() {
  tweenFade_.Kill();
  tweenFade2_.Kill();
  if (!node_->ActiveSelf()) return;
  tweenFade_ = tweens_.Fade(*group_, 0.0f, 0.2f);
  tweenFade_.OnComplete([this] { node_->SetActive(false); });
}

bool BoardTextInfo::Visible() const { return node_->ActiveSelf() && group_->alpha > 0; }

void BoardTextInfo::Place(float centerX, float centerY, float maxWidth, float font) {
  font_ = font;
  maxWidth_ = maxWidth;
  node_->SetAnchors({0, 1}, {0, 1});
  node_->SetPivot({0.5f, 0.5f});
  // The anchor is the parent's top-left corner with y pointing up, so a distance down is negated.
  node_->SetAnchoredPosition({centerX, -centerY});
  txtInfo_->SetFontSize(font);
  if (!text_.empty()) Resize();
}

void BoardTextInfo::Resize() {
  // As wide as the text wants within the room; a second line when it does not fit.
  const float chars = static_cast<float>(text_.size());
  const float want = font_ * (0.56f * chars + 1.6f);
  const float w = std::min(maxWidth_, want);
  const float lines = want > maxWidth_ ? 2.0f : 1.0f;
  node_->SetSizeDelta({w, font_ * (0.8f + 1.25f * lines)});
}

}  // namespace spider::presentation
