#pragma once
// The song list of a focus period: one row per focus song, its title in the current language, a mark on
// the song now playing. Picking a row plays that song (through the focus panel when one is open, so the
// screen switch is respected) and makes it the period's song; the panel's pause flag and buttons stay as
// they were. "Button_Close" and the shade behind the window ("BKcloseButton") close it.
//   {"type":"SongListPanel", "Content":"@Window/Scroll/Viewport/Content"}
// Rows are copies of kCellPath: child 0 the title text, child 2 the playing mark, one button.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/tables/table_rows.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "ui/base_panel.h"

namespace qm {

class SongListPanel : public BasePanel {
 public:
  static constexpr const char* kPanelName = "SongListPanel";
  static constexpr const char* kCellPath = "UI/Cell/SongCell";
  static constexpr std::size_t kTitleChild = 0;
  static constexpr std::size_t kPlayingMarkChild = 2;

  // The container of the rows, set on the template.
  Ref<GameObject> Content;
  std::vector<Ref<GameObject>> songCells;
  // The row now marked as playing.
  Ref<GameObject> oldCell;

  void awake() override;
  // Translates the panel; a panel shown without rows (its opener did not fill it) fills itself.
  void ShowMe() override;
  // Builds the rows anew from the song list.
  void InitInfo();
  void OnClick(const std::string& btnName) override;
  // Escape closes the list as its close button does.
  bool OnBack() override;
  std::vector<NeededControl> neededControls() const override;

  static PropertyList declaredProperties();
  void load(const nlohmann::json& props) override;

 private:
  void OnSongPicked(GameObject& cell, const songData& song);
  static void SetPlayingMark(GameObject* cell, bool on);
};

}  // namespace qm
