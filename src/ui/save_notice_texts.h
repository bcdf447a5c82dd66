#pragma once
// The words of save notices in the player's language: which data in plain words, why, and where a copy
// lies. Every text is a source text of the translation table; the parts (data, reason) are translated
// before they fill the placeholders. A reason the table does not know is shown in the system's words.
#include <string>
#include <vector>

#include "core/save_notices.h"

namespace qm {

struct SaveNoticeText {
  std::string title;
  std::string message;
};

// Source texts.
inline constexpr const char* kSaveFailedTitle = "进度未能保存";
inline constexpr const char* kSaveFailedMessage = "{0}未能保存：{1}。下次更改时会再试。";
inline constexpr const char* kSetAsideLine = "{0}无法读取，已重新开始。旧文件的副本在：{1}";
inline constexpr const char* kSavesRefusedLine = "{0}无法读取：{1}。文件保持原样，这部分数据在本次运行中不会保存。";
inline constexpr const char* kStartNoticeTitle = "提示";
// Followed by the file's name without its extension ("SaveData_FocusDatas").
inline constexpr const char* kSaveDataKeyPrefix = "SaveData_";

// The data a save file holds ("Data/FocusDatas.bytes", "PlayerData.json", or a full path), in plain
// words; a file the app does not know is named as it is.
std::string SaveDataInPlainWords(const std::string& data);

// A failed save, for a toast.
SaveNoticeText SaveFailedText(const SaveNotice& notice);
// Data set aside or left untouched, every notice one paragraph of a single message.
SaveNoticeText StartNoticesText(const std::vector<SaveNotice>& notices);

}  // namespace qm
