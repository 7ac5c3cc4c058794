#pragma once

#include <functional>
#include <optional>

namespace spider {

// A save that waits 20 minutes, driven by the frame loop; requests coalesce into the one
// pending save, whose deadline does not move. A pause or quit saves at once.
class DelaySaver {
 public:
  static constexpr double DelayInSeconds = 1200.0;

  std::function<void()> ForceSave;

  void DelaySave();
  void CancelCurrentDelaySaveIfAny() { remaining_.reset(); }
  // Called every frame with its length.
  void Update(double seconds);
  void OnApplicationPause(bool isPaused);
  void OnApplicationQuit() { SaveNowIfWaiting(); }
  bool IsWaiting() const { return remaining_.has_value(); }

 private:
  void SaveNowIfWaiting();
  std::optional<double> remaining_;
};

}  // namespace spider
