#include <SDL.h>

#include <iostream>

#include "engine/audio/audio_system.h"
#include "engine/log.h"
#include "engine/render/offscreen.h"
#include "engine/runner/runner.h"
#include "engine/runner/session.h"

namespace qm {

// Headless: no window and no sound device; frames follow one another as fast as they can, each moving the
// virtual clock by one frame interval.
int runHeadless(const RunnerConfig& config) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  RunSession session(config, true);
  if (!session.loadScript()) return 2;
  audio::audioSystem().startSilent();
  if (config.buildScene) config.buildScene();

  // Drawn only when a screenshot is asked for.
  auto shot = [&](const std::string& path, std::string& error) {
    auto target = makeOffscreenRenderer(config.windowWidth, config.windowHeight, error);
    if (!target) return false;
    if (config.draw) config.draw(*target);
    target->endFrame();
    if (!target->savePng(path)) {
      error = "screenshot: cannot write " + path;
      return false;
    }
    return true;
  };
  long frames = 0;
  double seconds = 0;
  auto frame = [&](double dt) {
    session.step(dt);
    ++frames;
    seconds += dt;
    return dt;
  };
  SessionScriptHost host(session, frame, shot);

  bool quit = false;
  int code = 0;
  if (session.hasScript()) code = runScript(session, host, quit);
  if (code == 0 && !quit) {
    long startFrames = frames;
    double startSeconds = seconds;
    bool limited = config.frames || config.seconds;
    if (!limited && !session.hasScript()) frame(session.frameInterval());  // nothing asked: one frame
    while (limited && !session.limitReached(frames - startFrames, seconds - startSeconds)) frame(session.frameInterval());
  }
  audio::audioSystem().shutdown();
  return code;
}

}  // namespace qm
