#pragma once
// A multicast callback: listeners are added and removed by the id that add() returns. Listeners may add or
// remove listeners while it is invoked; removed ones are not called again, added ones wait for the next call.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qm {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;

  Id add(Listener fn) {
    Id id = ++lastId_;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  bool remove(Id id) {
    for (auto& l : listeners_)
      if (l.id == id && l.fn) {
        l.fn = nullptr;
        ++holes_;
        return true;
      }
    return false;
  }
  bool empty() const { return listeners_.size() == holes_; }
  size_t size() const { return listeners_.size() - holes_; }
  void clear() {
    for (auto& l : listeners_) l.fn = nullptr;
    holes_ = listeners_.size();
  }

  void operator()(Args... args) {
    ++depth_;
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      if (listeners_[i].fn) {
        auto fn = listeners_[i].fn;  // the listener may remove itself
        fn(args...);
      }
    }
    if (--depth_ == 0 && holes_ > 0) {
      std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
      holes_ = 0;
    }
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  size_t holes_ = 0;
  int depth_ = 0;
  Id lastId_ = 0;
};

}  // namespace qm
