/*
 * Holds the process-wide platform and routes framework calls, vendor static calls and Java-side
 * messages through it. Until install() puts in a host, and again after install() with none, the
 * slot holds a fallback that has no activity and whose SDK level, process id and log writes throw
 * JavaException. The free functions look the platform up on each call, so they follow the latest
 * install. Message sinks run, and a replaced platform is let go, after the mutexes are released.
 */
#include "platform/platform.h"

#include "engine/log.h"

namespace qm::platform {
namespace {

class NoAndroidLog final : public Log {
 public:
  int println(int, const std::string&, const std::string&) override {
    throw JavaException("java.lang.UnsatisfiedLinkError", "no Android runtime: android.util.Log");
  }
};

// What the app sees when it does not run on Android and no host is installed.
class NoAndroidPlatform final : public Platform {
 public:
  std::shared_ptr<Activity> currentActivity() override { return nullptr; }
  int sdkInt() override { throw JavaException("java.lang.UnsatisfiedLinkError", "no Android runtime: android.os.Build"); }
  int myPid() override { throw JavaException("java.lang.UnsatisfiedLinkError", "no Android runtime: android.os.Process"); }
  Log& log() override { return log_; }

 private:
  NoAndroidLog log_;
};

struct Slot {
  std::mutex mutex;
  std::shared_ptr<Platform> platform = std::make_shared<NoAndroidPlatform>();
};

// A function-local static is built on first use, so a lookup from another file's static
// initialiser also finds a ready slot.
Slot& slot() {
  static Slot s;
  return s;
}

}  // namespace

std::shared_ptr<VendorClass> Platform::findClass(const std::string& javaName) { return vendors_.find(javaName); }

void Platform::setMessageSink(MessageSink sink) {
  std::lock_guard lock(sinkMutex_);
  sink_ = std::move(sink);
}

bool Platform::sendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
  MessageSink sink;
  {
    std::lock_guard lock(sinkMutex_);
    // Calling a copy after unlocking lets the sink itself send a message or replace the sink
    // without deadlocking on sinkMutex_.
    sink = sink_;
  }
  if (!sink) {
    log::warning("[Platform] message to " + objectName + "." + method + " dropped: no receiver");
    return false;
  }
  sink(objectName, method, text);
  return true;
}

Platform& current() {
  Slot& s = slot();
  std::lock_guard lock(s.mutex);
  return *s.platform;
}

// The caller shares ownership, so this platform stays alive across a later install.
std::shared_ptr<Platform> currentShared() {
  Slot& s = slot();
  std::lock_guard lock(s.mutex);
  return s.platform;
}

void install(std::shared_ptr<Platform> platform) {
  Slot& s = slot();
  std::shared_ptr<Platform> old;
  {
    std::lock_guard lock(s.mutex);
    old = std::move(s.platform);
    s.platform = platform ? std::move(platform) : std::make_shared<NoAndroidPlatform>();
  }
  // `old` is let go outside the lock: a host shutting down may join threads that log or look it up.
}

JavaValue callStatic(const std::string& javaClass, const std::string& method, const JavaArgs& args) {
  auto cls = current().findClass(javaClass);
  if (!cls) throw JavaException("java.lang.ClassNotFoundException", javaClass);
  return cls->callStatic(method, args);
}

namespace Build::VERSION {
int SDK_INT() { return current().sdkInt(); }
}
namespace Process {
int myPid() { return current().myPid(); }
}

}  // namespace qm::platform
