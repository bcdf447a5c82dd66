#pragma once
// The start-up sequence's entry points that screens call back into: the settings screen after a language
// change, the privacy screen after consent, the login screen after a login. The sequence itself lives with
// the app (it joins every subsystem); it registers here while its scene object exists, so screens reach it
// without depending on the app layer. Main thread only.
#include "core/current_instance.h"

namespace qm {

class GameFlow : public CurrentInstance<GameFlow> {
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
};

}  // namespace qm
