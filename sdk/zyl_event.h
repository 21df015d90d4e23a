#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sdk {

// An event without arguments whose subscriptions any thread may add and remove: each change
// swaps the whole handler list atomically, and Raise runs the list it found when it began.
class ZylEvent {
 public:
  using Handler = std::function<void()>;

  // Returns the id for Remove.
  int Add(Handler handler) {
    const int id = nextId_.fetch_add(1);
    Change([&](List& list) { list.emplace_back(id, handler); });
    return id;
  }
  void Remove(int id) {
    Change(
        [id](List& list) { std::erase_if(list, [id](const auto& e) { return e.first == id; }); });
  }
  void Raise() const {
    const std::shared_ptr<const List> list = handlers_.load();
    if (list) {
      for (const auto& entry : *list) {
        entry.second();
      }
    }
  }

 private:
  using List = std::vector<std::pair<int, Handler>>;

  template <class Edit>
  void Change(Edit edit) {
    std::shared_ptr<const List> seen = handlers_.load();
    for (;;) {
      auto next = std::make_shared<List>(seen ? *seen : List());
      edit(*next);
      if (handlers_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) {
        return;
      }
    }
  }

  std::atomic<std::shared_ptr<const List>> handlers_;
  std::atomic<int> nextId_{1};
};

}  // namespace sdk
