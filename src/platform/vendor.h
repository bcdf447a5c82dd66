#pragma once
// Java classes that ship with the app but are not part of Android (the makers' service launcher, the
// advertising SDK's bridge, ...). They are looked up by their Java class name and called through static
// methods, so each can be present or missing in a given build, as a class in an APK can.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/java.h"

namespace qm::platform {

class VendorClass {
 public:
  explicit VendorClass(std::string javaName) : javaName_(std::move(javaName)) {}
  virtual ~VendorClass() = default;
  const std::string& javaName() const { return javaName_; }
  // Calls a static method. An unknown method throws java.lang.NoSuchMethodError; a void method answers null.
  virtual JavaValue callStatic(const std::string& method, const JavaArgs& args) = 0;

 private:
  std::string javaName_;
};

// The vendor classes present in this build. Safe to use from any thread.
class VendorRegistry {
 public:
  // Replaces a class of the same name.
  void add(std::shared_ptr<VendorClass> cls);
  void remove(const std::string& javaName);
  void clear();
  // None when the class is not present.
  std::shared_ptr<VendorClass> find(const std::string& javaName) const;
  std::vector<std::string> names() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<VendorClass>> classes_;
};

}  // namespace qm::platform
