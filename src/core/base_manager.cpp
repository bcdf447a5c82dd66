#include "core/base_manager.h"

namespace qm {
namespace {
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

void RegisterManagerReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void ResetManagersForTests() {
  // Newest first: a later manager may hold on to an earlier one.
  auto all = std::move(resets());
  resets().clear();
  for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)();
}

}  // namespace qm
