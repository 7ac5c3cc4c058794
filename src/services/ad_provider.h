#pragma once

#include <functional>
#include <string>

namespace spider::services {

enum class AdKind { Interstitial, Rewarded };

// An ad network as the advertising manager sees it: initialised once, then one ad of each
// kind loaded, asked for readiness and shown; its outcomes come back through the listener,
// always on the frame loop (Update).
class IAdProvider {
 public:
  struct Listener {
    std::function<void(AdKind)> onLoaded;
    std::function<void(AdKind, const std::string& why)> onLoadFailed;
    std::function<void(AdKind)> onDisplayed;
    std::function<void(AdKind)> onDisplayFailed;
    std::function<void(AdKind)> onHidden;
    std::function<void()> onRewardReceived;  // rewarded: watched to the end
  };
  virtual ~IAdProvider() = default;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void SetListener(Listener listener) = 0;
  virtual void Load(AdKind kind) = 0;
  virtual bool IsReady(AdKind kind) const = 0;
  virtual void Show(AdKind kind) = 0;
  virtual void Update(double) {}
};

}  // namespace spider::services
