#include "services/review_game.h"

#include "base/log.h"

namespace spider::services {

bool ReviewGame::OnNewDeal(int32_t dealsPlayed) {
  // Without a page there is no prompt to show, nor to report.
  if (!IsRatingDeal(dealsPlayed) || url_.empty()) return false;
  if (ports_.events) ports_.events->LogEvent("Rating", {{"game_won", std::to_string(dealsPlayed - 1)}});
  RequestShowPopupRating();
  return true;
}

void ReviewGame::RequestShowPopupRating() {
  if (ports_.events) ports_.events->LogEvent("Rating", {{"action", "show"}});
  CallReviewGame();
}

void ReviewGame::CallReviewGame() {
  Log("Call review game");
  // Without a page there is nothing to review on: the request ends here.
  if (url_.empty() || !ports_.ask) return;
  ports_.ask([this] {
    const bool opened = ports_.openUrl && ports_.openUrl(url_);
    Log("review: {}", opened ? "Completed" : "Failed");
  });
}

}  // namespace spider::services
