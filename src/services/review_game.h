#pragma once

#include <functional>
#include <string>

#include "core/ports.h"

namespace spider::services {

// The review prompt: asked for on the 4th, 9th, 14th ... deal. The desktop has no in-app
// review flow: a popup asks the player and, if they agree, opens the project's page.
class ReviewGame {
 public:
  struct Ports {
    IEventSink* events = nullptr;
    // Shows the question; onRate runs when the player agrees.
    std::function<void(Action onRate)> ask;
    std::function<bool(const std::string& url)> openUrl;
  };
  ReviewGame(std::string projectUrl, Ports ports) : url_(std::move(projectUrl)), ports_(std::move(ports)) {}

  static bool IsRatingDeal(int32_t dealsPlayed) { return dealsPlayed >= 4 && (dealsPlayed - 4) % 5 == 0; }
  // After a new deal is laid out: true when the prompt is due and there is a page to rate on
  // (that deal then shows no interstitial).
  bool OnNewDeal(int32_t dealsPlayed);
  // Sends "Rating" with "action" = "show" and asks.
  void RequestShowPopupRating();
  void CallReviewGame();
  bool HasPage() const { return !url_.empty(); }

 private:
  std::string url_;
  Ports ports_;
};

}  // namespace spider::services
