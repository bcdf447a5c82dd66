#pragma once
// What the village and the to-do list ask of the focus panel. The panel is a screen, so the panel manager
// is where it is found: the order popup opens kPanelName on the middle layer and, once it is open, calls
// EnterFocusMode on it (dynamic_cast from the opened panel); others ask the panel manager for the open panel
// as a FocusFlow (GetPanel<FocusFlow>), and none means no focus period is on screen. The focus services
// (keep-awake, the media service, the song list) ask the same way. Main thread only.
#include <cstdint>
#include <optional>

#include "core/dotnet/date_time.h"
#include "core/tables/table_rows.h"

namespace qm {

struct Product;  // the authored product record, a type shared by every folder
struct TodoData;

class FocusFlow {
 public:
  static constexpr const char* kPanelName = "FocusPanel";

  virtual ~FocusFlow() = default;
  // Starts a focus period of `focusHMS` for `productAmount` (1 to 9) units of `currentProduct`; the order
  // passes 0 hours, its minutes, 0 seconds.
  virtual void EnterFocusMode(dotnet::TimeSpan focusHMS, const Product& currentProduct,
                              std::int32_t productAmount) = 0;
  // Rebuilds the panel's to-do rows (after the to-do list edited an item).
  virtual void InitInfo() = 0;
  // Unties a deleted to-do item from the period and drops its row.
  virtual void DeleteTodoData(const TodoData& data) = 0;

  // The number of the latest focus period, 1 and up; 0 before the first. Shared by every panel: a
  // keep-awake hold or a late message names the period it belongs to by this number.
  static std::int32_t LatestFocusSessionId() { return s_nextFocusSessionId; }
  // Counted up by the panel as a period starts; never reset during a run.
  inline static std::int32_t s_nextFocusSessionId = 0;

  // The screen switch: true when the screen may go dark during the period.
  virtual bool AllowScreenSleepDuringFocus() const = 0;
  // The focus song now chosen; none when the song list is empty.
  virtual std::optional<songData> GetCurrentSong() const = 0;
  // A song picked in the song list becomes the period's song; the pause flag and buttons stay as they were.
  virtual void SetCurrentSong(const songData& song) = 0;
  // The native media service reports that the end instant it was given has arrived.
  virtual void OnNativeFocusTimerCompleted() = 0;
};

}  // namespace qm
