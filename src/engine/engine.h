#pragma once
// The frame loop: owns the scene's root objects, the components' frame list and the routines.
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/app_state.h"
#include "engine/routine.h"
#include "engine/time.h"

namespace qm {

class GameObject;
class Component;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code talks to; set while an Engine exists.
  static Engine* current();
  static Engine& require();

  // One frame: messages, fixed steps, start, update, routines, late update, draw, end of frame, destroys.
  // The frame's length is what the clock moved since the previous frame. While the app is paused nothing
  // runs: the clocks go on and messages wait for the first frame after the return.
  void step();

  // App events, delivered at once to every active and enabled component; quit only the first time.
  void applicationPause(bool paused);
  void applicationFocus(bool focused);
  void applicationQuit();

  // Moves the app to `next` as a phone's engine does: going away, focus false and then pause true; coming
  // back, pause false and then focus true; each event only when its state changes. The state hook hears of
  // the new state before the events, so that handlers asking the platform see it.
  void setAppState(const AppState& next);
  const AppState& appState() const { return appState_; }
  bool paused() const { return appState_.paused(); }
  void setAppStateHook(std::function<void(const AppState&)> hook) { appStateHook_ = std::move(hook); }

  // Destroys every root object that is not kept across scene changes, then builds the new scene.
  void changeScene(const std::function<void()>& build = {});

  // Whether what is on screen may have changed since the last draw. The scene marks it when objects appear,
  // go or change activity; drawn components mark it when their look changes. The window runner draws only
  // then, so an idle screen costs next to nothing.
  void requestRedraw() { redraw_ = frameBusy_ = true; }
  bool takeRedraw() { return std::exchange(redraw_, false); }
  // Whether a redraw was asked for and not yet taken.
  bool redrawPending() const { return redraw_; }

  // Asks for the next frame at the normal pace. Whatever animates or polls each frame (a spinner, a held
  // button, a countdown) calls this in every frame after which it needs another; without it the window
  // runner may let the next frame wait for input.
  void requestFrame() { frameBusy_ = true; }
  // Asks for a frame within `seconds` (real time) at the latest: what moves but is shown at a slower pace
  // (figures walking in a still view) needs its steps only as often as its pictures. Counts until the next
  // frame begins.
  void requestFrameWithin(double seconds) { frameWithin_ = std::min(frameWithin_, std::max(0.0, seconds)); }
  // How long, in real seconds from now, the next frame may wait for input without missing anything, at most
  // `limit`: 0 after a frame that did work (delivered messages, resumed a routine, asked for a redraw or a
  // frame) or while a routine waits for the next frame; otherwise until the first timed routine wait or
  // delayed destroy falls due. While game time runs, never longer than most of the longest frame the game
  // clock follows in full, so that game time keeps pace with real time.
  double idleSeconds(double limit) const;

  TimeState& time() { return time_; }
  RoutineRunner& routines() { return routines_; }
  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
  size_t componentCount() const;

  // Hooks for the runners: work at the start of each frame (e.g. advancing silent audio) and the draw.
  void addFrameStartHook(std::function<void(const TimeState&)> hook) { frameStartHooks_.push_back(std::move(hook)); }
  void setDrawHook(std::function<void()> hook) { drawHook_ = std::move(hook); }
  // Hooks for engine systems: after the components of every fixed step (trigger zones), and once a frame
  // after late update, before the draw, when every object stands where the frame leaves it.
  void addFixedStepHook(std::function<void()> hook) { fixedStepHooks_.push_back(std::move(hook)); }
  void addLateFrameHook(std::function<void()> hook) { lateFrameHooks_.push_back(std::move(hook)); }

  // The frames a second the game asks for; the runners never step faster. 0 or less asks for the default.
  static constexpr int kDefaultFrameRate = 60;
  static constexpr int kMaxFrameRate = 240;
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }
  // The seconds between two frames the target asks for, within 1 and kMaxFrameRate frames a second.
  double frameInterval() const;

  // State of an engine system that lives as long as this engine (the world's registries): made on first
  // use, with a constructor taking the engine, and gone after the scene is torn down.
  template <class T>
  T& extension() {
    if (T* found = findExtension<T>()) return *found;
    auto made = std::make_shared<T>(*this);
    T* raw = made.get();
    extensions_.push_back({std::type_index(typeid(T)), std::move(made)});
    return *raw;
  }
  template <class T>
  T* findExtension() const {
    for (const auto& e : extensions_)
      if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.state.get());
    return nullptr;
  }

  // Called by GameObject and Component.
  void registerComponent(Component* c);
  void scheduleDestroy(GameObject* o, double delaySeconds);
  void scheduleDestroy(Component* c);
  void destroyNow(GameObject* o);
  void adoptRoot(std::shared_ptr<GameObject> o);
  std::shared_ptr<GameObject> releaseRoot(GameObject* o);
  double realtimeSinceStartup() const;

 private:
  void beginFrame();
  bool deliverMessages();  // whether there were any
  void runFixedSteps();
  void runStarts();
  void processDestroys();
  void destroyComponentNow(Component* c);
  template <class F>
  void forEachLive(F&& f);

  TimeState time_;
  double startReal_ = 0;
  double lastReal_ = 0;
  double fixedAccumulator_ = 0;
  bool droppedFixedSteps_ = false;  // said once per run
  bool firstFrame_ = true;
  RoutineRunner routines_;
  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<Component*> frameList_;  // every live component, in creation order; null when gone
  size_t frameListHoles_ = 0;
  struct Pending {
    std::weak_ptr<GameObject> object;
    std::weak_ptr<Component> component;
    double due = 0;
  };
  std::vector<Pending> pendingDestroys_;
  std::vector<std::function<void(const TimeState&)>> frameStartHooks_;
  std::function<void()> drawHook_;
  std::vector<std::function<void()>> fixedStepHooks_;
  std::vector<std::function<void()>> lateFrameHooks_;
  struct Extension {
    std::type_index type;
    std::shared_ptr<void> state;
  };
  std::vector<Extension> extensions_;
  int targetFrameRate_ = kDefaultFrameRate;
  std::function<void(const AppState&)> appStateHook_;
  AppState appState_;
  Engine* previous_ = nullptr;
  bool redraw_ = true;
  bool frameBusy_ = true;  // the last frame did work (see idleSeconds)
  double frameWithin_ = std::numeric_limits<double>::infinity();  // see requestFrameWithin
  bool quitDelivered_ = false;
};

}  // namespace qm
