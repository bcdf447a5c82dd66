#include "core/save_notices.h"

#include <utility>

namespace qm {

namespace {
std::vector<SaveNotice>& pending() {
  static std::vector<SaveNotice> notices;
  return notices;
}
}  // namespace

void ReportSaveNotice(SaveNotice notice) {
  if (SaveNoticePresenter* presenter = SaveNoticePresenter::Current()) {
    presenter->Show(notice);
    return;
  }
  pending().push_back(std::move(notice));
}

std::vector<SaveNotice> TakePendingSaveNotices() { return std::exchange(pending(), {}); }

void ClearPendingSaveNotices() { pending().clear(); }

}  // namespace qm
