/*
 * Fills a list with one row per focus song and turns a click on a row into a change of music.
 * ShowMe fills an empty list through InitInfo, which hooks each row's button to OnSongPicked.
 * oldCell links the two: it holds the marked row, so that a pick can clear that mark before it
 * sets the next.
 */
#include "focus/song_list_panel.h"

#include <nlohmann/json.hpp>

#include "core/focus_flow.h"
#include "core/player_data_mgr.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "focus/focus_data_mgr.h"
#include "focus/music_mgr.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

// Looked up for each use and not kept; callers test for null and go on without the focus panel.
FocusFlow* openFocusPanel() { return UIMgr::GetInstance().GetPanel<FocusFlow>(FocusFlow::kPanelName); }

}  // namespace

PropertyList SongListPanel::declaredProperties() { return {prop::object("Content")}; }

// Nothing to read: the one declared property is an object reference, which awake resolves.
void SongListPanel::load(const nlohmann::json&) {}

void SongListPanel::awake() {
  BasePanel::awake();
  if (GameObject* content = reference("Content")) Content = Ref<GameObject>(content);
}

std::vector<BasePanel::NeededControl> SongListPanel::neededControls() const {
  return {{"Button_Close", ControlKind::Button}, {"BKcloseButton", ControlKind::Button}};
}

void SongListPanel::ShowMe() {
  BasePanel::ShowMe();
  // Existing rows are kept with their marks; titles and the current song are read again only by
  // InitInfo.
  if (songCells.empty()) InitInfo();
}

void SongListPanel::InitInfo() {
  for (auto& cell : songCells)
    if (GameObject* row = cell.get()) destroy(row);
  songCells.clear();
  oldCell = {};

  GameObject* content = Content.get();
  // The old rows are gone by now, so the list stays empty and the next ShowMe tries again.
  if (!content) {
    log::error("[SongListPanel] no Content to hold the song rows");
    return;
  }
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  auto font = data.GetCurrentLanguageFont();
  FocusFlow* focus = openFocusPanel();
  const std::optional<songData> current = focus ? focus->GetCurrentSong() : std::nullopt;

  for (const songData& song : FocusDataMgr::GetInstance().GetSongDatas()) {
    GameObject* cell = resources().instantiate(kCellPath, content);
    if (!cell) {
      log::error(std::string("[SongListPanel] cannot make a row from ") + kCellPath);
      return;
    }
    if (auto* rect = cell->getComponent<RectTransform>()) rect->setLocalScale({1, 1});
    const std::string name = song.Name;
    log::info("songData.Name" + name);
    if (GameObject* titleObject = cell->child(kTitleChild))
      if (auto* title = titleObject->getComponent<Text>()) {
        title->setText(data.GetTranslation(name));
        if (font) title->setFont(font);
      }
    // A row starts unmarked whatever state the template's mark has.
    SetPlayingMark(cell, false);
    if (current && current->Name == song.Name) {
      SetPlayingMark(cell, true);
      oldCell = Ref<GameObject>(cell);
    }
    if (auto* button = cell->getComponentInChildren<Button>(true)) {
      // The handler holds its own copy of the song, as the loop variable is gone by the time of a
      // click.
      button->onClick.add(*this, [this, cell, song] {
        if (!inputClosed()) OnSongPicked(*cell, song);
      });
    }
    songCells.emplace_back(cell);
  }
}

void SongListPanel::OnSongPicked(GameObject& cell, const songData& song) {
  // Clearing comes first: when the marked row is picked again, both calls act on the same mark,
  // and the reverse order would leave it off.
  SetPlayingMark(oldCell.get(), false);
  const std::string name = song.Name;
  if (FocusFlow* focus = openFocusPanel()) {
    MusicMgr::GetInstance().PlayFocusMusicForFocusPanel(name, focus->AllowScreenSleepDuringFocus());
    focus->SetCurrentSong(song);
  } else {
    MusicMgr::GetInstance().PlayFocusMusic(name);
  }
  SetPlayingMark(&cell, true);
  oldCell = Ref<GameObject>(&cell);
}

void SongListPanel::SetPlayingMark(GameObject* cell, bool on) {
  if (!cell) return;
  if (GameObject* mark = cell->child(kPlayingMarkChild)) mark->setActive(on);
}

void SongListPanel::OnClick(const std::string& btnName) {
  if (btnName == "Button_Close" || btnName == "BKcloseButton") UIMgr::GetInstance().HidePanel(kPanelName);
}

bool SongListPanel::OnBack() {
  UIMgr::GetInstance().HidePanel(kPanelName);
  return true;
}

}  // namespace qm
