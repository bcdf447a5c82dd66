#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread_wake.h"
#include "engine/render/sdl_window_renderer.h"
#include "engine/runner/frame_pacing.h"
#include "engine/runner/runner.h"
#include "engine/runner/session.h"
#include "engine/ui/keyboard.h"
#include "engine/window_title.h"

namespace qm {

namespace {

// The desktop has no vibration motor and its screen saver stands in for the phone's sleep timeout.
class SdlDevice : public DeviceBackend {
 public:
  void applySleepTimeout(int timeout) override { neverSleep = timeout == SleepTimeout::NeverSleep; }
  void vibrate() override { log::info("[Device] vibrate"); }
  bool neverSleep = false;
};

class Window {
 public:
  Window(const RunnerConfig& config, RunSession& session) : config_(config), session_(session) {}
  ~Window() {
    setMainThreadWakeHook({});
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }

  bool open(std::string& error) {
    window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config_.windowWidth,
                               config_.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    SDL_StartTextInput();  // text boxes take typed (and composed) text
    renderer_ = makeWindowRenderer(window_, config_.renderer, error);
    if (!renderer_) return false;
    updateScreenSize();
    listenForWakes();
    return true;
  }

  // Handles the window system's events; false once the window was closed. `hadEvents` tells whether there
  // were any.
  bool pump(bool& hadEvents) {
    SDL_Event e;
    hadEvents = false;
    while (SDL_PollEvent(&e)) {
      hadEvents = true;
      if (wakeEvent_ != 0 && e.type == wakeEvent_) {
        wakePending_ = false;
        continue;
      }
      switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT: windowEvent(e.window); break;
        case SDL_MOUSEMOTION: pointer(e.motion.x, e.motion.y, 0); break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) pointer(e.button.x, e.button.y, 1);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) pointer(e.button.x, e.button.y, 2);
          break;
        case SDL_MOUSEWHEEL: {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          auto p = renderer_->screenToCanvas(static_cast<float>(x), static_cast<float>(y));
          Input::get().scroll(p.x, p.y, e.wheel.preciseY);
          break;
        }
        case SDL_TEXTINPUT: Keyboard::get().textInput(e.text.text); break;
        case SDL_KEYDOWN: key(e.key.keysym.sym); break;
        default: break;  // touch arrives as mouse events too (SDL's default)
      }
    }
    return true;
  }

  void draw() {
    bool changed = session_.engine().takeRedraw();
    if (session_.engine().paused() || !(changed || exposed_)) return;
    exposed_ = false;
    if (config_.draw) config_.draw(*renderer_);
    renderer_->endFrame();
    renderer_->present();
  }

  // Sleeps for up to `seconds` or until the window system or another thread has something for the frame.
  static void waitForInput(double seconds) {
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms.count()));  // leaves the event for pump()
  }

  void setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

  // Blocks until the user dismisses it.
  void messageBox(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
  }

  bool screenshot(const std::string& path, std::string& error) {
    if (config_.draw) config_.draw(*renderer_);
    renderer_->endFrame();
    if (!renderer_->savePng(path)) {
      error = "screenshot: cannot write " + path;
      return false;
    }
    renderer_->present();
    return true;
  }

 private:
  // Focus and minimising become the app's focus and pause events through the engine, in the order a
  // phone gives them; a hidden window counts as minimised.
  void windowEvent(const SDL_WindowEvent& w) {
    AppState state = session_.engine().appState();
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED: state.focused = true; break;
      case SDL_WINDOWEVENT_FOCUS_LOST: state.focused = false; break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: state.minimized = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        exposed_ = true;
        state.minimized = false;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        updateScreenSize();
        exposed_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
      case SDL_WINDOWEVENT_LEAVE: Input::get().pointerLeave(); break;
      default: break;
    }
    session_.engine().setAppState(state);
  }

  // The editing keys a focused text box needs; typed characters come as text input.
  static void key(SDL_Keycode sym) {
    switch (sym) {
      case SDLK_BACKSPACE: Keyboard::get().keyDown(Key::Backspace); break;
      case SDLK_DELETE: Keyboard::get().keyDown(Key::Delete); break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: Keyboard::get().keyDown(Key::Enter); break;
      case SDLK_ESCAPE: Keyboard::get().keyDown(Key::Escape); break;
      case SDLK_LEFT: Keyboard::get().keyDown(Key::Left); break;
      case SDLK_RIGHT: Keyboard::get().keyDown(Key::Right); break;
      case SDLK_HOME: Keyboard::get().keyDown(Key::Home); break;
      case SDLK_END: Keyboard::get().keyDown(Key::End); break;
      default: break;
    }
  }

  void pointer(int x, int y, int what) {
    auto p = renderer_->screenToCanvas(static_cast<float>(x), static_cast<float>(y));
    if (what == 1) Input::get().pointerDown(p.x, p.y);
    else if (what == 2) Input::get().pointerUp(p.x, p.y);
    else Input::get().pointerMove(p.x, p.y);
  }

  void updateScreenSize() {
    auto size = renderer_->outputSize();
    Device::get().setScreenSize(size.width, size.height);
  }

  // Work left for the main thread by other threads ends an idle wait through an event of our own; one
  // waiting in the queue is enough.
  void listenForWakes() {
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == static_cast<Uint32>(-1)) {
      wakeEvent_ = 0;
      log::warning("[Window] no event for waking the frame loop; work from other threads waits up to " +
                   std::to_string(kIdleWakeLimit) + " s");
      return;
    }
    setMainThreadWakeHook([this] {
      if (wakePending_.exchange(true)) return;
      SDL_Event e{};
      e.type = wakeEvent_;
      if (SDL_PushEvent(&e) != 1) wakePending_ = false;
    });
  }

  const RunnerConfig& config_;
  RunSession& session_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlWindowRenderer> renderer_;
  bool exposed_ = true;  // the window system needs the picture again
  Uint32 wakeEvent_ = 0;
  std::atomic<bool> wakePending_{false};
};

}  // namespace

int runWindow(const RunnerConfig& config) {
  // Our texts are UTF-8 whatever the session's locale says. Xlib encodes a window title by the character
  // type of the C locale: left at "C", a title beyond ASCII reaches the window manager garbled in WM_NAME
  // and never in _NET_WM_NAME (which keeps the first title).
  std::setlocale(LC_CTYPE, "C.UTF-8");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "quillmere: cannot start the window system: " << SDL_GetError() << "\n";
    return 1;
  }
  int code = 0;
  {
    // A script paces a virtual clock by real time, so that its date changes and waits behave as in
    // headless runs; otherwise the system clock is the clock.
    RunSession session(config, config.script.has_value());
    if (!session.loadScript()) {
      SDL_Quit();
      return 2;
    }
    Window window(config, session);
    std::string error;
    if (!window.open(error)) {
      std::cerr << "quillmere: " << error << "\n";
      SDL_Quit();
      return 1;
    }
    auto device = std::make_shared<SdlDevice>();
    Device::get().setBackend(device);
    // An app that cannot start says why in its window, drawn by the app when it can, else in a message box;
    // it runs neither its scene nor the script.
    const bool problem = config.startupProblem.has_value();
    if (problem) {
      if (!config.showProblem || !config.showProblem(*config.startupProblem))
        window.messageBox(config.title, *config.startupProblem);
    } else {
      audio::audioSystem().startReal();
      if (config.buildScene) config.buildScene();
    }

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool open = true;
    long frames = 0;
    double seconds = 0;
    bool screenSaverOff = false;
    bool scripted = false;
    bool hadEvents = false;
    // One frame: wait (nextFrameWait), step, draw. Returns the seconds it moved the clock, which is the real
    // time that passed. While the app is paused nothing steps: the runner sleeps until the window system has
    // something to say, looking up now and then for the script and the time limits. On an idle screen it
    // sleeps until input, a wake from another thread or the first timed work.
    auto frame = [&](double) -> double {
      FramePace pace;
      pace.first = frames == 0;
      pace.paused = session.engine().paused();
      pace.scripted = scripted;
      pace.sinceLast = std::chrono::duration<double>(clock::now() - last).count();
      pace.interval = session.frameInterval();
      pace.idle = hadEvents ? 0 : session.engine().idleSeconds(kIdleWakeLimit);
      const FrameWait wait = nextFrameWait(pace);
      if (wait.untilInput) Window::waitForInput(wait.seconds);
      else if (wait.seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait.seconds));
      auto now = clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      open = window.pump(hadEvents) && open;
      session.step(dt);
      if (WindowTitle& title = WindowTitle::of(session.engine()); title.takeChange()) window.setTitle(title.text());
      // A never-sleep timeout holds the screen for the app's window, so not while it is minimised.
      const bool neverSleep = device->neverSleep && !session.engine().appState().minimized;
      bool keepOn = neverSleep || (config.wantsScreenOn && config.wantsScreenOn());
      if (keepOn != screenSaverOff) {
        keepOn ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        screenSaverOff = keepOn;
      }
      window.draw();
      ++frames;
      seconds += dt;
      return dt;
    };
    auto shot = [&](const std::string& path, std::string& err) { return window.screenshot(path, err); };
    SessionScriptHost host(session, frame, shot);

    bool quit = false;
    if (problem) {
      frame(0);
      quit = session.hasScript();  // automation must not wait for a window nobody closes
    } else if (session.hasScript()) {
      scripted = true;
      code = runScript(session, host, quit);
      scripted = false;
    }
    long startFrames = frames;
    double startSeconds = seconds;
    while (code == 0 && !quit && open && !session.limitReached(frames - startFrames, seconds - startSeconds)) frame(0);
    audio::audioSystem().shutdown();
    Device::get().setBackend(nullptr);
  }
  SDL_Quit();
  return code;
}

}  // namespace qm
