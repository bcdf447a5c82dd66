#pragma once
// The keep-awake code on a fresh engine and virtual clock, with the recording Android fake installed and,
// unless a test takes it away, the keep-awake class present. Every keep-awake state of the run (what is
// known of the class, the power-state log flag, the screen-sleep timeout) starts fresh.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/focus_flow.h"
#include "engine/device.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "focus/focus_always_on_controller.h"
#include "focus/focus_always_on_debug.h"
#include "focus/focus_android_power_state.h"
#include "focus/focus_screen_keep_awake.h"
#include "platform/fake/fake_platform.h"
#include "support/engine_fixture.h"
#include "ui/base_panel.h"
#include "ui/ui_mgr.h"

namespace qm::test {

// A focus panel as the keep-awake code sees one: its screen switch and the native end message.
struct KeepAwakeTestPanel : BasePanel, FocusFlow {
  bool allowScreenSleep = false;
  int nativeCompletions = 0;
  void EnterFocusMode(dotnet::TimeSpan, const Product&, std::int32_t) override {}
  void InitInfo() override {}
  void DeleteTodoData(const TodoData&) override {}
  bool AllowScreenSleepDuringFocus() const override { return allowScreenSleep; }
  std::optional<songData> GetCurrentSong() const override { return std::nullopt; }
  void SetCurrentSong(const songData&) override {}
  void OnNativeFocusTimerCompleted() override { ++nativeCompletions; }
};

class KeepAwakeTest : public EngineTest {
 protected:
  static constexpr const char* kHelper = FocusScreenKeepAwake::HelperClass;

  void SetUp() override {
    EngineTest::SetUp();
    resetKeepAwakeState();
    fake = std::make_shared<platform::FakePlatform>();
    platform::install(fake);
    helper = platform::FakeVendorClass::install(*fake, kHelper);
  }
  void TearDown() override {
    EngineTest::TearDown();  // the controller and its routines go with the engine
    setResources(nullptr);
    platform::install(nullptr);
    resetKeepAwakeState();
  }

  static void resetKeepAwakeState() {
    FocusScreenKeepAwake::ResetForTesting();
    FocusAndroidPowerState::ResetForTesting();
    FocusAlwaysOnDebug::Enabled = false;
    FocusFlow::s_nextFocusSessionId = 0;
    Device::get().reset();
  }

  // Takes the keep-awake class out of the build, as an app package without it.
  void removeHelper() {
    fake->vendorClasses().remove(kHelper);
    helper.reset();
  }

  // Log lines written since the test began, at `level`, that contain `part`.
  std::vector<std::string> lines(log::Level level, const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& r : logs->records())
      if (r.level == level && r.text.find(part) != std::string::npos) out.push_back(r.text);
    return out;
  }
  std::vector<std::string> infos(const std::string& part) const { return lines(log::Level::Info, part); }
  std::vector<std::string> warnings(const std::string& part) const { return lines(log::Level::Warning, part); }
  std::vector<std::string> alwaysOnLines() const {
    std::vector<std::string> out;
    for (const auto& r : logs->records())
      if (r.text.starts_with("[FocusAlwaysOn] ")) out.push_back(r.text);
    return out;
  }

  // A focus panel open in the panel manager, as the order popup leaves it.
  KeepAwakeTestPanel* openFocusPanel() {
    auto store = std::make_shared<Resources>(QUILLMERE_TEST_FIXTURES "/ui");
    registerRenderAssets(*store);
    setResources(store);
    UIMgr& ui = UIMgr::GetInstance();
    GameObject* object = GameObject::create(FocusFlow::kPanelName, ui.GetLayerFather(E_UI_Layer::Mid));
    auto* panel = object->addComponent<KeepAwakeTestPanel>();
    ui.panelDic[FocusFlow::kPanelName] = Ref<BasePanel>(panel);
    return panel;
  }

  std::size_t helperCalls(const std::string& method) const {
    return fake->countCalls(std::string(kHelper) + "." + method + "(");
  }

  std::shared_ptr<platform::FakePlatform> fake;
  std::shared_ptr<platform::FakeVendorClass> helper;
};

}  // namespace qm::test
