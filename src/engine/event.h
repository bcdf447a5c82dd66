#pragma once
// A multicast callback: listeners are added and removed by the id that add() returns. Listeners may add or
// remove listeners while it is invoked; removed ones are not called again, added ones wait for the next call.
//
// A listener that belongs to an object which may go before the event is better held than added by id:
//   Subscription hold = event.subscribe(fn);   // removed when `hold` is destroyed or reset
//   event.add(*this, fn);                       // a component's listener: removed when it is destroyed
// The listener list lives in a shared block, so a subscription that outlives its event does nothing, and an
// event whose owner is destroyed by one of its listeners finishes the call safely.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/subscription.h"

namespace qm {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;

  Event() = default;
  // A copy has its own list with the same listeners; ids and subscriptions keep to the original.
  Event(const Event& o) : list_(o.list_ ? std::make_shared<List>(o.list_->copy()) : nullptr) {}
  Event& operator=(const Event& o) {
    if (this != &o) list_ = o.list_ ? std::make_shared<List>(o.list_->copy()) : nullptr;
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  Id add(Listener fn) {
    List& l = list();
    Id id = ++l.lastId;
    l.entries.push_back({id, std::move(fn)});
    return id;
  }
  bool remove(Id id) { return list_ && list_->remove(id); }

  // Adds `fn` for as long as the returned subscription is kept.
  [[nodiscard]] Subscription subscribe(Listener fn) {
    Id id = add(std::move(fn));
    return Subscription(std::weak_ptr<void>(list_), &Event::removeFrom, id);
  }

  // Adds `fn` for the life of `owner` (a component): it is never called once the owner is destroyed, and is
  // removed when the owner's subscriptions are cleared at its destruction. Nothing is added to a destroyed owner.
  template <class Owner>
    requires requires(Owner& o) {
      { o.destroyed() } -> std::convertible_to<bool>;
      o.subscriptions().add(Subscription{});
      o.weak_from_this();
    }
  void add(Owner& owner, Listener fn) {
    if (owner.destroyed()) return;
    auto weak = owner.weak_from_this();
    owner.subscriptions().add(subscribe([weak, fn = std::move(fn)](Args... args) {
      auto alive = weak.lock();  // kept through the call, should the listener destroy its owner
      if (alive && !alive->destroyed()) fn(args...);
    }));
  }

  bool empty() const { return size() == 0; }
  size_t size() const { return list_ ? list_->entries.size() - list_->holes : 0; }
  void clear() {
    if (!list_) return;
    for (auto& e : list_->entries) e.fn = nullptr;
    list_->holes = list_->entries.size();
  }

  void operator()(Args... args) {
    if (!list_) return;
    auto keep = list_;  // a listener may destroy the object that holds this event
    List& l = *keep;
    ++l.depth;
    const size_t n = l.entries.size();
    for (size_t i = 0; i < n; ++i) {
      if (l.entries[i].fn) {
        auto fn = l.entries[i].fn;  // the listener may remove itself
        fn(args...);
      }
    }
    if (--l.depth == 0 && l.holes > 0) {
      std::erase_if(l.entries, [](const Entry& e) { return !e.fn; });
      l.holes = 0;
    }
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  struct List {
    std::vector<Entry> entries;
    size_t holes = 0;
    int depth = 0;
    Id lastId = 0;

    bool remove(Id id) {
      for (auto& e : entries)
        if (e.id == id && e.fn) {
          e.fn = nullptr;
          ++holes;
          return true;
        }
      return false;
    }
    List copy() const {
      List c;
      for (const auto& e : entries)
        if (e.fn) c.entries.push_back(e);
      c.lastId = lastId;
      return c;
    }
  };

  List& list() {
    if (!list_) list_ = std::make_shared<List>();
    return *list_;
  }
  static void removeFrom(void* list, Id id) { static_cast<List*>(list)->remove(id); }

  std::shared_ptr<List> list_;
};

}  // namespace qm
