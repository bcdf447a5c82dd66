#include "app/app.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/asset_check.h"
#include "app/platform_states.h"
#include "app/startup_problem_screen.h"
#include "account/register_login_components.h"
#include "account/register_privacy_components.h"
#include "account/register_settings_components.h"
#include "ads/velmora_ad_game_init.h"
#include "ads/velmora_ad_sdk.h"
#include "app/rewarded_ad_demo.h"
#include "app/scene_loader.h"
#include "app/goods_script_commands.h"
#include "app/ui_script_commands.h"
#include "engine/app_paths.h"
#include "engine/audio/clip_decoder.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/messages.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"
#include "engine/runner/runner.h"
#include "engine/ui/ui_system.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/tap_ad_bridge.h"
#include "platform/platform.h"
#include "ui/popup_confirm_panel.h"
#include "ui/register_ui_components.h"
#include "ui/ui_mgr.h"

namespace qm::app {

namespace {
// quillmere.log and quillmere.1.log to quillmere.4.log.
constexpr int kKeptLogRuns = 5;
}  // namespace

int run(const Options& options) {
  AppPaths paths = resolveAppPaths(options.dataDir, options.assetsDir);
  setAppPaths(paths);
  std::error_code ec;
  std::filesystem::create_directories(paths.dataDir, ec);

  auto console = std::make_shared<log::ConsoleSink>();
  // Each run writes a fresh log; the last few runs' logs stay beside it.
  log::rotateLogFiles(paths.dataDir / "quillmere.log", kKeptLogRuns);
  auto file = std::make_shared<log::FileSink>(paths.dataDir / "quillmere.log", log::FileSink::Stamp::LocalTime);
  log::addSink(console);
  log::addSink(file);
  if (ec) log::warning("[App] cannot create the data folder " + paths.dataDir.string() + ": " + ec.message());
  log::info("[App] data folder " + paths.dataDir.string() + ", assets " + paths.assetsDir.string());

  auto store = std::make_shared<Resources>(paths.assetsDir);
  registerRenderAssets(*store);
  audio::registerAudioClipType(*store);
  setResources(store);

  // Without its assets the app would open on a blank window: say what is missing instead.
  std::optional<std::string> problem;
  if (auto missing = missingStartupAssets(paths.assetsDir); !missing.empty()) {
    problem = describeMissingAssets(paths.assetsDir, missing);
    log::error("[App] " + *problem);
  }

  platform::DesktopSettings settings;
  settings.dataDir = paths.dataDir;
  auto host = std::make_shared<platform::DesktopPlatform>(settings);
  host->setMessageSink([](std::string object, std::string method, std::string text) {
    sendMessage(std::move(object), std::move(method), std::move(text));
  });
  platform::install(host);

  RunnerConfig config;
  config.headless = options.headless;
  config.windowWidth = options.width;
  config.windowHeight = options.height;
  config.script = options.script;
  config.frames = options.frames;
  config.seconds = options.seconds;
  config.buildScene = [host] {
    // Answers of the ad SDK reach the game on this thread; the desktop ad screen draws with this engine.
    if (Engine* engine = Engine::current()) {
      ads::VelmoraAdSdk::CaptureMainThreadContext();
      platform::attachTapAdBridge(*host, *engine);
    }
    registerAppUiComponents();
    registerLoginComponents();
    registerPrivacyComponents();
    registerSettingsComponents();
    installUiInput();
    // "Ads are not available" reaches the user as the confirmation popup.
    ads::VelmoraAdGameInit::SetHintPresenter([](const std::string& title, const std::string& message) {
      UIMgr::GetInstance().ShowPanel<PopupConfirmPanel>(
          "PopupConfirmPanel", E_UI_Layer::System,
          [title, message](PopupConfirmPanel* popup) { popup->InitInfo(title, message); });
    });
    registerSceneComponents();
    loadScene("Main");
  };
  config.startupProblem = problem;
  config.showProblem = showStartupProblem;
  config.draw = [](Renderer& r) {
    // The village will be drawn here; until then the screens sit on its ground colour.
    r.beginFrame(Color::rgba8(246, 238, 222));
    drawUi(r);
  };
  config.windowStateChanged = [host](const AppState& s) {
    host->setWindowFocused(s.focused);
    host->setMinimized(s.minimized);
    host->setScreenLocked(s.screenLocked);
  };
  config.wantsScreenOn = [host] { return host->wantsScreenOn(); };
  config.setPlatformState = [host](const std::string& key, const std::string& value, std::string& error) {
    return setDesktopPlatformState(*host, key, value, error);
  };
  config.platformStateKeys = desktopPlatformStateKeys();

  // A script is checked against every command before it runs.
  registerUiScriptCommands();
  registerRewardedAdDemoCommand();
  registerGoodsScriptCommands();
  int code = kExitAssetsIncomplete;  // headless, the console and the log have said it all
  if (!problem || !options.headless) code = options.headless ? runHeadless(config) : runWindow(config);
  if (problem) code = kExitAssetsIncomplete;

  platform::install(nullptr);
  setResources(nullptr);
  log::removeSink(file);
  log::removeSink(console);
  return code;
}

}  // namespace qm::app
