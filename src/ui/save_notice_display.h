#pragma once
// Shows the player what the save layer reports, in the current language. A failed save becomes a toast,
// which never blocks the screen and never stacks: the first failure is shown, later ones at most once a
// minute of real time. Damaged data set aside or left untouched waits for the first screen the player
// meets (the home panel, or the privacy or login gate) and then appears once, all of it in one
// confirmation popup. Registered as the SaveNoticePresenter while it exists; notices reported before it
// existed are taken over when it is made, and the ones it has not shown yet wait again when it goes.
#include <array>
#include <optional>
#include <vector>

#include "core/save_notices.h"
#include "engine/component.h"

namespace qm {

class SaveNoticeDisplay final : public Component, public SaveNoticePresenter {
 public:
  static constexpr double kRepeatFailureSeconds = 60;
  // Long enough to read what failed and why.
  static constexpr double kFailureToastSeconds = 6;
  // The panels of which one is up once the start-up has put a screen before the player.
  static constexpr std::array<const char*, 3> kStartScreens = {"HomePanel", "PrivacyPolicyPanel", "TapTapLoginPanel"};

  SaveNoticeDisplay();

  void Show(const SaveNotice& notice) override;
  void update() override;
  void onDestroy() override;

 private:
  bool startScreenIsUp() const;

  SaveNoticePresenter::Registration registration_;
  std::optional<double> lastFailureShownAt_;
  std::optional<SaveNotice> failureToShow_;
  std::vector<SaveNotice> waitingForStartScreen_;
};

}  // namespace qm
