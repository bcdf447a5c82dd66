#pragma once
// The two ways the program runs: in a window (SDL) or headless on the virtual clock. Both step the same
// engine, run the same automation script and draw through the same renderer.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app_state.h"
#include "engine/render/renderer_choice.h"

namespace qm {

class Renderer;

struct RunnerConfig {
  bool headless = false;
  std::string title = "Quillmere";
  int windowWidth = 540;
  int windowHeight = 960;
  RendererRequest renderer = RendererRequest::Auto;  // the window's; see renderer_choice.h
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<int> frames;          // stop after this many frames (after the script)
  std::optional<double> seconds;      // stop after this much virtual time (after the script)

  // Builds the scene once the engine runs.
  std::function<void()> buildScene;
  // Set when the app cannot start (the window runner shows it until the window closes, and runs neither the
  // scene nor the script). `showProblem` builds a scene that shows it and says whether it could; else the
  // window runner shows a message box.
  std::optional<std::string> startupProblem;
  std::function<bool(const std::string& problem)> showProblem;
  // Draws the scene, starting the frame itself (beginFrame with its background); called once per shown
  // frame, and for screenshots.
  std::function<void(Renderer&)> draw;
  // Tells the platform side what the user did (focus, minimising, the screen), before the app's events.
  std::function<void(const AppState&)> windowStateChanged;
  // Whether the app asked for the screen to stay on (the window runner then holds off the screen saver).
  std::function<bool()> wantsScreenOn;
  // Platform states a script can set ("platform KEY VALUE").
  std::function<bool(const std::string& key, const std::string& value, std::string& error)> setPlatformState;
  std::vector<std::string> platformStateKeys;
};

// Runs until the window closes, the script quits or the frame/time limit is reached. Returns the exit code:
// 0, 1 when a script check or command failed, 2 for a script that cannot be read or parsed.
int runWindow(const RunnerConfig& config);
int runHeadless(const RunnerConfig& config);

}  // namespace qm
