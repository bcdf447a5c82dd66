/*
 * Builds notice texts by translating the parts first and then filling them into a translated
 * sentence. SaveDataInPlainWords names the data for both the toast text and the start-up
 * paragraphs, which StartNoticesText joins into one message.
 */
#include "ui/save_notice_texts.h"

#include <filesystem>
#include <utility>

#include "core/player_data_mgr.h"

namespace qm {
namespace {

const PlayerDataMgr& data() { return PlayerDataMgr::GetInstance(); }

std::string startLine(const SaveNotice& notice) {
  const std::string what = SaveDataInPlainWords(notice.data);
  // The copy's path is read only after the check that there is one.
  if (notice.kind == SaveNotice::Kind::SetAside && notice.copy)
    return data().GetTranslation(kSetAsideLine, what, notice.copy->string());
  return data().GetTranslation(kSavesRefusedLine, what, data().GetTranslation(notice.reason));
}

}  // namespace

std::string SaveDataInPlainWords(const std::string& file) {
  // "Data/FocusDatas.bytes" has the stem "FocusDatas", which gives the key "SaveData_FocusDatas";
  // folder and extension play no part.
  const std::string key = kSaveDataKeyPrefix + std::filesystem::path(file).stem().string();
  std::string words = data().GetTranslation(key);
  // Getting the key itself back counts as having no translation, so the player sees the file name
  // and not the key.
  return words == key ? file : words;
}

SaveNoticeText SaveFailedText(const SaveNotice& notice) {
  return {data().GetTranslation(kSaveFailedTitle),
          data().GetTranslation(kSaveFailedMessage, SaveDataInPlainWords(notice.data),
                                data().GetTranslation(notice.reason))};
}

SaveNoticeText StartNoticesText(const std::vector<SaveNotice>& notices) {
  SaveNoticeText text{data().GetTranslation(kStartNoticeTitle), {}};
  for (const SaveNotice& notice : notices) {
    // The blank line goes only between paragraphs; an empty list leaves the message empty.
    if (!text.message.empty()) text.message += "\n\n";
    text.message += startLine(notice);
  }
  return text;
}

}  // namespace qm
