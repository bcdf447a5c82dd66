#pragma once
// Stands in for the start-up sequence in tests of a single screen: records which of its entry points the
// screen called back, in order.
#include <string>
#include <vector>

#include "core/game_flow.h"

namespace qm::test {

class RecordingFlow : public GameFlow {
 public:
  std::vector<std::string> calls;
  void UpdateCanvasLanguage() override { calls.push_back("UpdateCanvasLanguage"); }
  void InitSdksAfterPrivacyConsent() override { calls.push_back("InitSdksAfterPrivacyConsent"); }
  void BeginLoginGate() override { calls.push_back("BeginLoginGate"); }
  void OnTapTapLoginSucceeded() override { calls.push_back("OnTapTapLoginSucceeded"); }
};

}  // namespace qm::test
