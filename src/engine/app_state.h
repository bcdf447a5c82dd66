#pragma once
// What the user and the device did to the app, as the window system (or a script) reports it. A phone's
// engine turns changes of it into the app's focus and pause events.
namespace qm {

struct AppState {
  bool focused = true;        // the window holds the input focus
  bool minimized = false;     // the user left the app: minimised or hidden window, another app in front
  bool screenLocked = false;  // the screen went dark while the app stayed in front

  // The app's window focus as Android reports it: lost with the user, and with the screen.
  bool hasFocus() const { return focused && !minimized && !screenLocked; }
  // The app's pause: the user left or the screen went dark.
  bool paused() const { return minimized || screenLocked; }
  bool operator==(const AppState&) const = default;
};

}  // namespace qm
