#pragma once
// A listener's hold on an Event. Destroying (or resetting) the subscription removes the listener; an event
// that is gone first leaves nothing to remove. Subscriptions gathers the holds of one owner, a component's
// listeners to events of other objects, so that they go when the owner is destroyed.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qm {

class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& o) noexcept
      : list_(std::move(o.list_)), remove_(std::exchange(o.remove_, nullptr)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      list_ = std::move(o.list_);
      remove_ = std::exchange(o.remove_, nullptr);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Removes the listener now; afterwards the subscription holds nothing.
  void reset() {
    if (auto list = list_.lock(); list && remove_) remove_(list.get(), id_);
    list_.reset();
    remove_ = nullptr;
  }
  // False once reset, moved from, or when the event is gone.
  bool active() const { return remove_ && !list_.expired(); }

 private:
  template <class...>
  friend class Event;
  using Remover = void (*)(void* list, std::uint64_t id);
  Subscription(std::weak_ptr<void> list, Remover remove, std::uint64_t id)
      : list_(std::move(list)), remove_(remove), id_(id) {}

  std::weak_ptr<void> list_;  // the event's listener list
  Remover remove_ = nullptr;
  std::uint64_t id_ = 0;
};

class Subscriptions {
 public:
  void add(Subscription s) {
    std::erase_if(list_, [](const Subscription& held) { return !held.active(); });
    list_.push_back(std::move(s));
  }
  // Removes every listener held here.
  void clear() {
    // Moved out first: destroying a listener may touch this list again.
    auto held = std::move(list_);
    list_.clear();
  }
  bool empty() const { return list_.empty(); }

 private:
  std::vector<Subscription> list_;
};

}  // namespace qm
