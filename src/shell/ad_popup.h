#pragma once

#include <string>

#include "engine/color.h"
#include "engine/geometry.h"

#include "shell/popup_args.h"
#include "shell/popup_base.h"

namespace spider::engine {
class Button;
class Node;
class Text;
}  // namespace spider::engine

namespace spider::shell {

// Our own advertisement over the whole canvas: a title, a line, the offer's button, a
// countdown and a close button. A rewarded one earns its reward only when the countdown has
// run out; closing it sooner earns nothing. Escape closes it.
class AdPopup : public PopupBase {
 public:
  void OnCustomAwake() override;
  void OnCustomShow(const PopupArgs& data) override;
  void OnCustomUpdate(double dt) override;
  void OnCustomLayout(bool portrait) override;
  bool OnBack() override;
  std::string Title() const override;

  double Remaining() const { return remaining_; }
  bool Watched() const { return remaining_ <= 0; }

 private:
  void Build();
  void WriteCountdown();
  void Finish(bool action);

  AdArgs args_;
  bool portrait_ = true;
  engine::Node* panel_ = nullptr;
  engine::Text* countdown_ = nullptr;
  engine::Text* title_ = nullptr;
  double remaining_ = 0;
  int shownSecond_ = -1;
  bool finished_ = true;
};

}  // namespace spider::shell
