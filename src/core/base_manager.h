#pragma once
// Plain managers: one instance, created on first use, never replaced.
#include <functional>
#include <memory>
#include <vector>

namespace qm {

// Forgets every manager created so far; for tests, which each start from a fresh app.
void ResetManagersForTests();
void RegisterManagerReset(std::function<void()> reset);

template <class T>
class BaseManager {
 public:
  static T& GetInstance() {
    if (!instance) {
      instance.reset(new T());
      RegisterManagerReset([] { instance.reset(); });
    }
    return *instance;
  }

 protected:
  BaseManager() = default;
  static inline std::unique_ptr<T> instance;
};

}  // namespace qm
