#pragma once
// The recording Android fake with the makers' two media-service classes present, for the app's side of the
// screen-off media service.
#include <memory>
#include <string>
#include <vector>

#include "focus/focus_android_audio_wake_lock.h"
#include "focus/focus_media_foreground_service_android.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "support/engine_fixture.h"

namespace qm::test {

inline const std::string kLauncher = std::string(FocusMediaForegroundServiceAndroid::LauncherClassName) + ".";
inline const std::string kService = std::string(FocusMediaForegroundServiceAndroid::ServiceClassName) + ".";

class FocusMediaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fake = std::make_shared<platform::FakePlatform>();
    platform::install(fake);
    launcher = platform::FakeVendorClass::install(*fake, FocusMediaForegroundServiceAndroid::LauncherClassName);
    service = platform::FakeVendorClass::install(*fake, FocusMediaForegroundServiceAndroid::ServiceClassName);
    service->setResult("consumeCompletionPending", false);  // nothing pending, as the service answers
    // Most cases are about the service: the notification permission is granted unless a case says not.
    fake->setPermission(FocusMediaForegroundServiceAndroid::kPostNotificationsPermission, true);
  }
  void TearDown() override {
    FocusAndroidAudioWakeLock::_wakeLock.reset();
    platform::install(nullptr);
    EngineTest::TearDown();
  }

  // The calls into the two classes, in order, each as "Launcher.method(args)" or "Service.method(args)".
  std::vector<std::string> mediaCalls() const {
    std::vector<std::string> out;
    for (const auto& c : fake->calls()) {
      if (c.starts_with(kLauncher)) out.push_back("Launcher." + c.substr(kLauncher.size()));
      else if (c.starts_with(kService)) out.push_back("Service." + c.substr(kService.size()));
    }
    return out;
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& r : logs->records())
      if (r.level == log::Level::Warning) out.push_back(r.text);
    return out;
  }

  std::shared_ptr<platform::FakePlatform> fake;
  std::shared_ptr<platform::FakeVendorClass> launcher;
  std::shared_ptr<platform::FakeVendorClass> service;
};

}  // namespace qm::test
