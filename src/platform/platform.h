#pragma once
// The one way app code reaches the operating system: the current Android activity, the static parts of
// the framework (Build, Process, Log), the vendor classes of the build, and the channel on which the Java
// side sends text messages to scene objects.
//
// Before a host installs a platform, current() is one without Android: no activity, no vendor classes,
// and its framework calls throw JavaException, as they fail off the device.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/android.h"
#include "platform/java.h"
#include "platform/vendor.h"

namespace qm::platform {

// The device's language as the engine reports it: coarse, one value per language, with the two written
// forms of Chinese told apart when the device says which.
enum class SystemLanguage {
  Unknown,
  Arabic,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Dutch,
  English,
  French,
  German,
  Italian,
  Japanese,
  Korean,
  Portuguese,
  Russian,
  Spanish,
  Thai,
  Vietnamese,
};

// "ChineseTraditional", "English", "Unknown" ...
std::string_view systemLanguageName(SystemLanguage language);
// The engine's reading of a BCP-47 tag: zh-Hans / zh-CN / zh-SG are ChineseSimplified, zh-Hant / zh-TW /
// zh-HK / zh-MO ChineseTraditional, other zh plain Chinese; languages outside the list are Unknown.
SystemLanguage systemLanguageFromTag(std::string_view tag);

// A note for the desktop's notification area, in the app's own words (plain text).
struct DesktopNotification {
  std::string appName;  // whom it is from
  std::string title;
  std::string body;
  bool operator==(const DesktopNotification&) const = default;
};

class Platform {
 public:
  // objectName, method, text: the message the Java side sends to a scene object.
  using MessageSink = std::function<void(std::string, std::string, std::string)>;

  virtual ~Platform() = default;

  // None when there is no activity (the app is not running inside one).
  virtual std::shared_ptr<Activity> currentActivity() = 0;
  // android.os.Build.VERSION.SDK_INT
  virtual int sdkInt() = 0;
  // android.os.Process.myPid()
  virtual int myPid() = 0;
  // android.util.Log
  virtual Log& log() = 0;
  // A vendor class by Java name; none when this build does not have it.
  virtual std::shared_ptr<VendorClass> findClass(const std::string& javaName);

  // The runtime's current culture (dates and numbers) and current UI culture, as culture names such as
  // "zh-TW" or "en-US"; empty for the invariant culture. They come from the host process, not Android.
  virtual std::string cultureName() { return {}; }
  virtual std::string uiCultureName() { return {}; }
  // The engine's coarse device language.
  virtual SystemLanguage systemLanguage() { return SystemLanguage::Unknown; }
  // A stable identifier of this device for this app, as the engine reports it; empty when there is none.
  virtual std::string deviceUniqueIdentifier() { return {}; }
  // Hands `notification` to the desktop session's notification service and returns without waiting for
  // it. A phone, or a desktop without such a service, shows nothing (the desktop host logs why).
  virtual void showDesktopNotification(const DesktopNotification& notification) { (void)notification; }

  VendorRegistry& vendorClasses() { return vendors_; }

  // Where messages from the Java side go; the host wires this to the scene's message delivery.
  void setMessageSink(MessageSink sink);
  // Called by the Java side (vendor classes), from any thread. False when nothing receives messages.
  bool sendMessage(const std::string& objectName, const std::string& method, const std::string& text);

 private:
  VendorRegistry vendors_;
  std::mutex sinkMutex_;
  MessageSink sink_;
};

// The installed platform. Install at start-up (or in a test's setup), before other threads use it.
Platform& current();
std::shared_ptr<Platform> currentShared();
// Installs `platform`; none puts back the one without Android.
void install(std::shared_ptr<Platform> platform);

// Calls a static method of a vendor class; a class that is not present throws
// java.lang.ClassNotFoundException.
JavaValue callStatic(const std::string& javaClass, const std::string& method, const JavaArgs& args = {});

namespace Build::VERSION {
int SDK_INT();  // current().sdkInt()
}
namespace Process {
int myPid();  // current().myPid()
}

}  // namespace qm::platform
