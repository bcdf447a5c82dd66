#pragma once
// What the reward screen undoes when its reward is taken: the three village interface canvases that the
// focus period hid, and the keep-awake hold of the finished period. The completion captures them just
// before the reward screen opens; the reward screen's returnWork runs RunWinDismissed. A newer period that
// started meanwhile keeps its own hold and music: then only the canvases come back. Main thread only.
#include <cstdint>

#include "engine/ref.h"
#include "engine/ui/canvas.h"

namespace qm {

class FocusSessionExitState {
 public:
  inline static Ref<CanvasGroup> s_floatingCanvas;
  inline static Ref<CanvasGroup> s_dialogCanvas;
  inline static Ref<CanvasGroup> s_menuCanvas;
  inline static std::int32_t s_alwaysOnToken = 0;
  inline static std::int32_t s_winDismissFocusSessionId = 0;

  static void CaptureForWinDismiss(CanvasGroup* floatingCanvas, CanvasGroup* dialogCanvas, CanvasGroup* menuCanvas,
                                   std::int32_t alwaysOnToken, std::int32_t focusSessionId);
  // Ends the finished period's keep-awake hold, brings the village music, the home panel and the canvases
  // back; with a newer focus panel on screen, or a newer period started, only the canvases.
  static void RunWinDismissed();
  // Full opacity for each captured canvas that still exists; forgets all three.
  static void RestoreCanvasesOnly();

  static void ResetForTesting();
};

}  // namespace qm
