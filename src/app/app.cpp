#include "app/app.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/app_components.h"
#include "app/asset_check.h"
#include "app/platform_states.h"
#include "app/startup_problem_screen.h"
#include "ads/velmora_ad_game_init.h"
#include "ads/velmora_ad_sdk.h"
#include "app/rewarded_ad_demo.h"
#include "app/scene_loader.h"
#include "app/focus_reward_script_command.h"
#include "app/goods_script_commands.h"
#include "app/ui_script_commands.h"
#include "engine/app_paths.h"
#include "engine/audio/clip_decoder.h"
#include "engine/engine.h"
#include "engine/folder_lock.h"
#include "engine/log.h"
#include "engine/messages.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"
#include "engine/runner/runner.h"
#include "engine/ui/ui_system.h"
#include "engine/world/animator_controller.h"
#include "engine/world/world.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/tap_ad_bridge.h"
#include "platform/platform.h"
#include "ui/popup_confirm_panel.h"
#include "ui/ui_mgr.h"

namespace qm::app {

namespace {
// quillmere.log and quillmere.1.log to quillmere.4.log.
constexpr int kKeptLogRuns = 5;

// The runner settings every start shares, the problem screen's included.
RunnerConfig baseConfig(const Options& options) {
  RunnerConfig config;
  config.headless = options.headless;
  config.windowWidth = options.width;
  config.windowHeight = options.height;
  config.renderer = options.renderer;
  config.script = options.script;
  config.frames = options.frames;
  config.seconds = options.seconds;
  config.showProblem = showStartupProblem;
  config.draw = [](Renderer& r) {
    // The world (the village, once it has a camera) lies under the screens; without one they sit on its
    // ground colour.
    r.beginFrame(Color::rgba8(246, 238, 222));
    drawWorld(r);
    drawUi(r);
  };
  return config;
}

// Another app holds the folder: says so on the console and, with a window, in it; touches nothing there.
int refuseSecondStart(const Options& options, const AppPaths& paths) {
  const std::string problem = "Quillmere is already running with the data folder " + paths.dataDir.string() +
                              ".\nClose it first, or start with another --data-dir.";
  log::error("[App] " + problem);
  if (!options.headless) {
    RunnerConfig config = baseConfig(options);
    config.startupProblem = problem;
    runWindow(config);
  }
  return kExitAlreadyRunning;
}

}  // namespace

int run(const Options& options) {
  AppPaths paths = resolveAppPaths(options.dataDir, options.assetsDir);
  setAppPaths(paths);
  std::error_code ec;
  std::filesystem::create_directories(paths.dataDir, ec);
  // Navigation meshes are read back from here at the next start instead of built again.
  nav::setMeshCacheFolder(paths.dataDir / "cache" / "navigation");

  auto console = std::make_shared<log::ConsoleSink>();
  log::addSink(console);
  auto store = std::make_shared<Resources>(paths.assetsDir);
  registerRenderAssets(*store);
  registerWorldAssets(*store);
  audio::registerAudioClipType(*store);
  setResources(store);
  auto finish = [&](int code) {
    nav::setMeshCacheFolder({});
    setResources(nullptr);
    log::removeSink(console);
    return code;
  };

  // Held for the whole run: a second app on the folder would write over this one's saves and rotate its log.
  FolderLock lock(paths.dataDir, FolderLock::Mode::Exclusive);
  if (lock.state() == FolderLock::State::Busy) return finish(refuseSecondStart(options, paths));

  // Each run writes a fresh log; the last few runs' logs stay beside it.
  log::rotateLogFiles(paths.dataDir / "quillmere.log", kKeptLogRuns);
  auto file = std::make_shared<log::FileSink>(paths.dataDir / "quillmere.log", log::FileSink::Stamp::LocalTime);
  log::addSink(file);
  if (ec) log::warning("[App] cannot create the data folder " + paths.dataDir.string() + ": " + ec.message());
  if (lock.state() == FolderLock::State::Unavailable)
    log::warning("[App] " + lock.error() + "; a second start on this folder would not be noticed");
  log::info("[App] data folder " + paths.dataDir.string() + ", assets " + paths.assetsDir.string());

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

  RunnerConfig config = baseConfig(options);
  config.buildScene = [host] {
    // Answers of the ad SDK reach the game on this thread; the desktop ad screen draws with this engine.
    if (Engine* engine = Engine::current()) {
      ads::VelmoraAdSdk::CaptureMainThreadContext();
      platform::attachTapAdBridge(*host, *engine);
    }
    registerAppComponents();
    installUiInput();
    // "Ads are not available" reaches the user as the confirmation popup.
    ads::VelmoraAdGameInit::SetHintPresenter([](const std::string& title, const std::string& message) {
      UIMgr::GetInstance().ShowPanel<PopupConfirmPanel>(
          "PopupConfirmPanel", E_UI_Layer::System,
          [title, message](PopupConfirmPanel* popup) { popup->InitInfo(title, message); });
    });
    loadScene("Main");
  };
  config.startupProblem = problem;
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
  registerFocusRewardScriptCommand();
  int code = kExitAssetsIncomplete;  // headless, the console and the log have said it all
  if (!problem || !options.headless) code = options.headless ? runHeadless(config) : runWindow(config);
  if (problem) code = kExitAssetsIncomplete;

  platform::install(nullptr);
  log::removeSink(file);
  return finish(code);
}

}  // namespace qm::app
