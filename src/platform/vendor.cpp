/*
 * Keeps vendor classes in a name-keyed map whose lookups and changes are made under one mutex.
 */
#include "platform/vendor.h"

namespace qm::platform {

void VendorRegistry::add(std::shared_ptr<VendorClass> cls) {
  if (!cls) return;
  std::lock_guard lock(mutex_);
  classes_[cls->javaName()] = std::move(cls);
}

void VendorRegistry::remove(const std::string& javaName) {
  std::lock_guard lock(mutex_);
  classes_.erase(javaName);
}

void VendorRegistry::clear() {
  std::lock_guard lock(mutex_);
  classes_.clear();
}

std::shared_ptr<VendorClass> VendorRegistry::find(const std::string& javaName) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(javaName);
  // The returned pointer shares ownership, so the class stays usable after a remove() or clear().
  return it == classes_.end() ? nullptr : it->second;
}

std::vector<std::string> VendorRegistry::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (const auto& [name, cls] : classes_) out.push_back(name);
  return out;
}

}  // namespace qm::platform
