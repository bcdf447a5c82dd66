#pragma once
// The start-up sequence's entry points that screens call back into: the settings screen after a language
// change, the privacy screen after consent, the login screen after a login. The sequence itself lives with
// the app (it joins every subsystem); it registers here while its scene object exists, so screens reach it
// without depending on the app layer. Main thread only.
namespace qm {

class GameFlow {
 public:
  virtual ~GameFlow() = default;
  // Re-translates every registered scene text into the current language.
  virtual void UpdateCanvasLanguage() = 0;
  // Starts the login service and the advertising service, once each, and their delayed diagnostics.
  virtual void InitSdksAfterPrivacyConsent() = 0;
  // Starts the silent-login check; opens the login screen when it fails.
  virtual void BeginLoginGate() = 0;
  // Hides the login screen and continues to the home screen.
  virtual void OnTapTapLoginSucceeded() = 0;

  // The running sequence, or none (before start-up, in tests of a single screen).
  static GameFlow* Current() { return current_; }
  static void SetCurrent(GameFlow* flow) { current_ = flow; }

 private:
  static inline GameFlow* current_ = nullptr;
};

}  // namespace qm
