// The native media service's end message reaches the open focus panel through the scene object
// "FocusAndroidBridge"; with no panel open it changes nothing.
#include "focus/focus_android_bridge.h"

#include <gtest/gtest.h>

#include "engine/messages.h"
#include "focus/keep_awake_fixture.h"

namespace qm::test {
namespace {

class FocusAndroidBridgeTest : public KeepAwakeTest {
 protected:
  void SetUp() override {
    KeepAwakeTest::SetUp();
    // As the app wires it: the Java side's messages go to the scene's message delivery.
    fake->setMessageSink([](std::string object, std::string method, std::string text) {
      sendMessage(std::move(object), std::move(method), std::move(text));
    });
  }
  void sendCompletion() {
    platform::current().sendMessage(FocusAndroidBridge::ObjectName, FocusAndroidBridge::kCompletedMethod, "completed");
  }
};

TEST_F(FocusAndroidBridgeTest, TheEndMessageCompletesTheOpenFocusPanelsPeriod) {
  FocusAndroidBridge::EnsureExists();
  FocusAndroidBridge::EnsureExists();
  EXPECT_EQ(GameObject::findComponents<FocusAndroidBridge>(true).size(), 1u) << "one receiver";
  KeepAwakeTestPanel* panel = openFocusPanel();
  engine->changeScene();
  ASSERT_NE(GameObject::find(FocusAndroidBridge::ObjectName), nullptr) << "kept across scene loads";

  sendCompletion();
  EXPECT_EQ(panel->nativeCompletions, 0) << "delivered on the main thread, in the next frame";
  frames(1);
  EXPECT_EQ(panel->nativeCompletions, 1);
  EXPECT_FALSE(logs->contains("[Messages] no receiver"));
}

TEST_F(FocusAndroidBridgeTest, WithoutAFocusPanelTheMessageDoesNothing) {
  FocusAndroidBridge::EnsureExists();
  KeepAwakeTestPanel* panel = openFocusPanel();
  UIMgr::GetInstance().panelDic.clear();  // closed
  sendCompletion();
  frames(1);
  EXPECT_EQ(panel->nativeCompletions, 0);
  EXPECT_FALSE(logs->contains("[Messages] no receiver")) << "the receiver took it";
}

}  // namespace
}  // namespace qm::test
