#pragma once
// The bootstrap of the one scene. When its object is created it loads the tables and every save; from the
// first frame it walks the start-up: table fallback, language and fonts, village music, recovery of an
// undelivered focus yield, the privacy gate, the login and ad services (only after consent) and the login
// gate, ending on the home panel. It keeps the source text of every scene text present at start, so that a
// language change always translates from what the text showed then, and it is the screens' way back into
// the start-up (GameFlow).
#include <unordered_map>
#include <string>

#include "app/first_run_todo.h"
#include "core/game_flow.h"
#include "core/singleton_mono.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/text.h"

namespace qm {

class GameMgr : public SingletonMono<GameMgr>, public GameFlow {
 public:
  // The first to-do item of a new player (a source text, translated when it is added).
  static constexpr const char* FirstRunTodoText = "欢迎来到 Quillmere！点开始，完成你的第一段专注。";

  // Every scene text present when the start sequence ran, with the text it showed then. Keyed by the
  // object's address; the reference tells a live entry from one whose text was destroyed.
  struct SourceText {
    Ref<Text> text;
    std::string source;
  };
  std::unordered_map<const Text*, SourceText> originalAndShow;
  bool isFirstIn = false;

  void awake() override;
  void start() override;
  void onDestroy() override;

  void WaitToInvoke();
  void UpdateCanvasLanguage() override;
  void SyncPrivacyAcceptedFromNative();
  void InitSdksAfterPrivacyConsent() override;
  void BeginLoginGate() override;
  void OnTapTapLoginSucceeded() override;
  void ContinueToHomeAfterLogin();
  static void ApplyCurrentLanguageFontToAllTmp();
  static void RefreshSceneUiAfterLocalization();

  // Entry points for buttons placed in the scene.
  void InitAdSdk();
  void OpenAds() {}

 private:
  Routine StartRoutine();
  Routine LoginGateRoutine();
  static Routine LogAdSdkStateAfterDelay();

  bool sdksStarted_ = false;
  FirstRunTodo firstRunTodo_;
};

}  // namespace qm
