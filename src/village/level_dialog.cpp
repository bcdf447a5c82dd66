#include "village/level_dialog.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/player_data_mgr.h"
#include "core/random.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_json.h"
#include "ui/source_text_lookup.h"
#include "ui/text_rules.h"
#include "ui/toast_manager.h"
#include "village/bind_reference.h"
#include "village/reward_template.h"
#include "village/vault.h"

namespace qm {

PropertyList LevelDialog::declaredProperties() {
  return {prop::integer("minExp"),         prop::integer("maxExp"),       prop::asset<TextAsset>("levelData"),
          prop::text("toastTitle"),        prop::text("toastMessage"),    prop::object("dialog"),
          prop::object("levelText"),       prop::object("levelInfoText"), prop::object("expText"),
          prop::object("openButton"),      prop::object("closeButton"),   prop::object("expSlider"),
          prop::object("notification"),    prop::object("rewardTemplate")};
}

void LevelDialog::load(const nlohmann::json& props) {
  uijson::read(props, "minExp", minExp);
  uijson::read(props, "maxExp", maxExp);
  uijson::read(props, "levelData", levelDataPath_);
  uijson::read(props, "toastTitle", toastTitle);
  uijson::read(props, "toastMessage", toastMessage);
}

void LevelDialog::awake() {
  SingletonMono<LevelDialog>::awake();
  bindReference(*this, "dialog", dialog);
  bindReference(*this, "levelText", levelText);
  bindReference(*this, "levelInfoText", levelInfoText);
  bindReference(*this, "expText", expText);
  bindReference(*this, "openButton", openButton);
  bindReference(*this, "closeButton", closeButton);
  bindReference(*this, "expSlider", expSlider);
  bindReference(*this, "notification", notification);
  bindReference(*this, "rewardTemplate", rewardTemplate);
  if (!levelDataPath_.empty()) levelData = LoadLevelTable(levelDataPath_);

  // Before the texts are translated the window would show its source texts: the button waits for them.
  if (Button* b = openButton.get())
    b->onClick.add(*this, [this] {
      if (_localizationReady) ShowDialog(true);
    });
  if (Button* b = closeButton.get())
    b->onClick.add(*this, [this] {
      ShowDialog(false);
      if (GameObject* badge = notification.get()) badge->setActive(false);
    });
  ShowDialog(false);
  Vault::OnExpChanged.add(*this, [this] { SetLevel(); });
}

void LevelDialog::start() {
  SetRewards();
  // At start-up the texts may have been translated before this first frame built the rows.
  if (_localizationReady) TranslateTexts();
  SetLevel();
}

void LevelDialog::ShowDialog(bool on) {
  if (GameObject* window = dialog.get()) window->setActive(on);
}

const LevelData* LevelDialog::CurrentEntry() const {
  if (levelData.empty()) return nullptr;
  const std::int32_t level = PlayerDataMgr::GetInstance().playerData.level;
  // A level outside the table (a record from another table, a damaged one) reads as its nearest end.
  const auto last = static_cast<std::int32_t>(levelData.size()) - 1;
  return &levelData[static_cast<std::size_t>(std::clamp(level - 1, 0, last))];
}

std::int32_t LevelDialog::GenerateExp() { return GenerateExp(minExp, maxExp); }

std::int32_t LevelDialog::GenerateExp(std::int32_t min, std::int32_t max) {
  const std::int32_t value = Random::Shared().Range(min, max);
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  data.AddEXP(value);
  Vault::SetEXP(data.playerData.experience);
  return value;
}

void LevelDialog::SetLevel() {
  // The check raises OnExpChanged itself, which calls back here: the loop below looks again anyway, so
  // gaining many levels at once never nests one check inside another.
  if (checking_) return;
  checking_ = true;
  {
    auto hold = PlayerDataMgr::GetInstance().HoldSaves();  // the whole check lands as one save
    while (LevelUpOnce()) {
    }
  }
  checking_ = false;
  ShowLevel();
}

bool LevelDialog::LevelUpOnce() {
  const LevelData* entry = CurrentEntry();
  if (!entry) return false;
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  const std::int64_t requirement = entry->expEach;
  std::int64_t surplus = static_cast<std::int64_t>(data.playerData.experience) - requirement;
  if (surplus < 0) return false;
  const auto count = static_cast<std::int32_t>(levelData.size());
  if (data.playerData.level < count) {
    data.Up1Level();
  } else {
    // The last level stays; each requirement's worth of experience over it makes its reward claimable
    // again. Several at once are still one claim, so they are taken off together.
    if (requirement <= 0) return false;
    surplus %= requirement;
  }
  data.SetEXP(static_cast<std::int32_t>(surplus));
  Vault::SetEXP(data.playerData.experience);

  ToastManager::Show(data.GetTranslation(toastTitle), data.GetTranslation(toastMessage));
  log::info("level" + std::to_string(data.playerData.level));
  if (GameObject* badge = notification.get()) badge->setActive(true);
  // The reward of the level now reached; a level beyond the table counts as its last one.
  const std::int32_t reached = std::clamp(data.playerData.level, 1, count);
  data.SetLevelRewardIsOKReceived(reached - 1, true);
  if (auto it = _rewards.find(reached); it != _rewards.end())
    if (RewardTemplate* row = it->second.get()) row->SetReceived(true);
  return true;
}

void LevelDialog::ShowLevel() {
  const PlayerData& record = PlayerDataMgr::GetInstance().playerData;
  const LevelData* entry = CurrentEntry();
  const std::int32_t requirement = entry ? entry->expEach : 0;
  const std::string level = std::to_string(record.level);
  if (Text* t = levelText.get()) t->setText(level);
  if (Text* t = levelInfoText.get()) t->setText(level);
  if (Text* t = expText.get()) t->setText(std::to_string(record.experience) + "/" + std::to_string(requirement));
  if (Slider* s = expSlider.get())
    s->setValueWithoutNotify(requirement > 0 ? static_cast<float>(record.experience) / static_cast<float>(requirement)
                                             : 0.0f);
}

void LevelDialog::SetRewards() {
  RewardTemplate* tpl = rewardTemplate.get();
  if (!tpl || levelData.empty()) return;
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  GameObject& templateRow = tpl->gameObject();
  auto enlist = [this, &data](RewardTemplate& row, std::int32_t index) {
    row.SetReceived(false);
    if (data.GetLevelRewardIsOKReceived(index)) {
      if (GameObject* badge = notification.get()) badge->setActive(true);
      row.SetReceived(true);
    }
    if (Button* b = row.button()) b->onClick.add(row, [&row] { row.ClaimReward(); });
    _rewards[index + 1] = Ref<RewardTemplate>(&row);
  };
  for (std::size_t i = 0; i < levelData.size(); ++i) {
    if (!levelData[i].HasReward()) continue;
    GameObject* copy = resources().instantiate(RewardTemplate::kTemplatePath, templateRow.parent());
    RewardTemplate* row = copy ? copy->getComponent<RewardTemplate>() : nullptr;
    if (!row) continue;
    copy->setName("Reward_Lv" + std::to_string(i + 1));
    const auto index = static_cast<std::int32_t>(i);
    row->Fill(levelData[i], index);
    enlist(*row, index);
  }
  // The template row closes the list as the row of the last level, unless that level has a reward row.
  templateRow.setSiblingIndex(templateRow.parent() ? templateRow.parent()->childCount() - 1 : 0);
  const auto count = static_cast<std::int32_t>(levelData.size());
  const bool taken = _rewards.count(count) > 0;
  templateRow.setActive(!taken);
  if (!taken) {
    tpl->Fill(levelData.back(), count - 1);
    enlist(*tpl, count - 1);
  }
}

void LevelDialog::OnGameLocalizationReady() {
  TranslateTexts();
  if (_localizationReady) return;
  _localizationReady = true;
  if (PlayerDataMgr::GetInstance().playerData.privacyPolicyAccepted) {
    ShowDialog(true);
    _deferredOpenUntilPrivacy = false;
  } else {
    _deferredOpenUntilPrivacy = true;
  }
}

void LevelDialog::OpenIfDeferredForPrivacy() {
  if (!_deferredOpenUntilPrivacy) return;
  _deferredOpenUntilPrivacy = false;
  ShowDialog(true);
}

void LevelDialog::TranslateTexts() {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  auto font = data.GetCurrentLanguageFont();
  for (Text* text : gameObject().getComponentsInChildren<Text>(true)) {
    // The level and experience are numbers the check writes, as is any other label of digits.
    if (text == levelText.get() || text == levelInfoText.get() || text == expText.get()) continue;
    if (isRunTimeNumberLabel(text->text())) continue;
    text->setText(data.GetTranslation(findSourceText(*text).value_or(text->text())));
    if (font) text->setFont(font);
  }
}

}  // namespace qm
