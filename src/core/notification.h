#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace spider {

// A list of subscribers; raising it with none does nothing.
template <typename... Args>
class Notification {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = size_t;

  Token Subscribe(Handler handler) {
    handlers_.emplace_back(++lastToken_, std::move(handler));
    return lastToken_;
  }
  void Unsubscribe(Token token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
  }
  // Subscribers may unsubscribe while being called, so the raise works on a copy.
  void Raise(Args... args) const {
    if (handlers_.empty()) return;
    auto copy = handlers_;
    for (const auto& entry : copy) entry.second(args...);
  }
  bool Empty() const { return handlers_.empty(); }

 private:
  std::vector<std::pair<Token, Handler>> handlers_;
  Token lastToken_ = 0;
};

}  // namespace spider
