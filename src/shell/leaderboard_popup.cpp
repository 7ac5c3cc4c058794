/*
 * Turns the LeaderboardArgs it is opened with into a title, a status line, ranked rows and one OK
 * button, and hands them to ShowContent of the dialog base.
 */
#include "shell/leaderboard_popup.h"

#include "engine/node.h"
#include "shell/popup_args.h"
#include "shell/ui_kit.h"

namespace spider::shell {

namespace {
// Only the first of each placeholder is replaced, and a text without one comes back as it was.
std::string Fill(std::string text, const std::string& a, const std::string& b = "") {
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
  if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
  return text;
}
// A name cut to what its column holds.
std::string Short(const std::string& name) {
  if (name.size() <= 11) return name;
  // Lengths are in bytes, so the cut may fall inside a UTF-8 character: it steps back over
  // continuation bytes, then over spaces. "Moonlight Fox" is cut at 10, steps back over the space
  // to 9 and gives "Moonlight" with the ellipsis.
  size_t cut = 10;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  while (cut > 0 && name[cut - 1] == ' ') --cut;
  return name.substr(0, cut) + "\u2026";
}
}  // namespace

void LeaderboardPopup::OnCustomShow(const PopupArgs& data) {
  LeaderboardArgs args;
  // Data of another type leaves the defaults, which show the offline text and the empty row.
  if (const auto* a = std::any_cast<LeaderboardArgs>(&data)) args = *a;
  Content c;
  c.title = kit::Tr("Popup_Leaderboard_title");
  if (!args.online)
    c.text = kit::Tr("Popup_Leaderboard_offline");
  else if (args.rank.empty())
    c.text = kit::Tr("Popup_Leaderboard_unranked");
  else
    c.text = Fill(kit::Tr("Popup_Leaderboard_me"), args.rank, args.score);
  // A landscape canvas is shorter: fewer rows fit under the title.
  const size_t rows = Root().Size().y < 1400.0f ? kLandscapeRows : kRows;
  for (size_t i = 0; i < args.rows.size() && i < rows; ++i) {
    const auto& r = args.rows[i];
    c.rows.push_back({r.rank + ".  " + Short(r.name) + (r.me ? " \u2605" : ""), Fill(kit::Tr("Popup_Leaderboard_level"), r.score)});
  }
  if (args.rows.empty()) c.rows.push_back({kit::Tr("Popup_Leaderboard_empty"), ""});
  c.buttons.push_back({kit::Tr("Btn_ok"), true, nullptr});
  c.closable = true;
  c.closesOnBackground = true;
  ShowContent(std::move(c));
}

}  // namespace spider::shell
