#pragma once
// A weak reference to a scene object or component that reads as null once the target is destroyed.
#include <memory>
#include <utility>

namespace qm {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) ptr_ = std::static_pointer_cast<T>(target->shared_from_this());
  }
  T* get() const {
    auto p = ptr_.lock();
    return p && !p->destroyed() ? p.get() : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  void reset() { ptr_.reset(); }

 private:
  std::weak_ptr<T> ptr_;
};

// `fn`, for as long as `owner` lives: the callback returned does nothing once the owner is destroyed. For
// work that something else keeps and calls later into the object it belongs to: a panel's set-up callback,
// a popup's confirm work, a reward grant.
//   popup->InitInfo(title, info, whileAlive(*this, [this] { Sell(); }));
template <class Owner, class F>
auto whileAlive(Owner& owner, F fn) {
  return [owner = Ref<Owner>(&owner), fn = std::move(fn)](auto&&... args) mutable {
    if (owner) fn(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace qm
