/*
 * Checks the UI helpers that work over time: easing, tweens, the toast queue and notifications.
 * The tests start one, let time pass with runFor and read the transform or the toast manager's
 * state. Time moves in frames, so they run slightly past an end before they check it.
 * Notifications and toasts are linked: a launcher whose template is missing hands its text to the
 * toast manager.
 */
#include <gtest/gtest.h>

#include "engine/time.h"
#include "engine/ui/text.h"
#include "ui/notification_launcher.h"
#include "ui/toast_manager.h"
#include "ui/tween.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

class UiKitTest : public AppUiTest {};

TEST(TweenEase, EndsAtZeroAndOneAndOutQuadLeadsLinear) {
  for (auto ease : {TweenEase::Linear, TweenEase::OutQuad}) {
    EXPECT_EQ(easeValue(ease, 0), 0);
    EXPECT_EQ(easeValue(ease, 1), 1);
    EXPECT_EQ(easeValue(ease, 2), 1) << "clamped";
  }
  // Ease-out covers more ground early: at half time the quadratic curve stands at 0.75, the linear
  // one at 0.5.
  EXPECT_GT(easeValue(TweenEase::OutQuad, 0.5f), easeValue(TweenEase::Linear, 0.5f));
}

TEST_F(UiKitTest, ATweenReachesItsTargetOnTimeAndThenCompletesOnce) {
  auto* box = GameObject::create("Box")->addComponent<RectTransform>();
  int done = 0;
  tweenScale(*box, {2, 2}, 0.5, [&] { ++done; }, {TweenClock::Game, TweenEase::Linear});
  // Half of 0.5 s at a linear pace takes the scale from 1 to about 1.5; the tolerance allows for
  // whole frames.
  runFor(0.25);
  EXPECT_NEAR(box->localScale().x, 1.5f, 0.05f);
  EXPECT_EQ(done, 0);
  // 0.55 s in all, just past the end. The scale must now equal the target exactly, not merely come
  // near it.
  runFor(0.3);
  EXPECT_EQ(box->localScale(), (Vec2{2, 2}));
  EXPECT_EQ(done, 1);
  runFor(0.3);
  EXPECT_EQ(done, 1);
}

TEST_F(UiKitTest, GameTimeTweensWaitForAPausedGameAndRealTimeOnesDoNot) {
  auto* game = GameObject::create("Game")->addComponent<RectTransform>();
  auto* real = GameObject::create("Real")->addComponent<RectTransform>();
  tweenPosition(*game, {100, 0}, 0.2, {}, {TweenClock::Game, TweenEase::Linear});
  tweenPosition(*real, {100, 0}, 0.2, {}, {TweenClock::Real, TweenEase::Linear});
  const Vec2 start = game->worldPosition();
  // Scale 0 holds game time still for 0.3 s, long enough for the 0.2 s tween on the real clock to
  // finish.
  Time::setTimeScale(0);
  runFor(0.3);
  // The time scale is global state, so it goes back to 1 before the checks.
  Time::setTimeScale(1);
  EXPECT_EQ(game->worldPosition(), start);
  EXPECT_NEAR(real->worldPosition().x, 100, 0.01);
}

TEST_F(UiKitTest, AStoppedTweenStaysWhereItWasWithoutCompleting) {
  auto* box = GameObject::create("Box")->addComponent<RectTransform>();
  bool done = false;
  TweenHandle h = tweenScale(*box, {3, 3}, 1.0, [&] { done = true; });
  runFor(0.2);
  EXPECT_TRUE(h.running());
  h.stop();
  // The stop comes at about 0.2 s. One more second would have carried the tween past its end, so a
  // late move or a late completion would show.
  const Vec2 at = box->localScale();
  runFor(1.0);
  EXPECT_EQ(box->localScale(), at);
  EXPECT_FALSE(done);
  EXPECT_FALSE(h.running());
}

TEST_F(UiKitTest, ToastsShowOneAtATimeInOrderForTheirTime) {
  ToastManager::Show("提示", "第一条");
  ToastManager::Show("提示", "第二条");
  ToastManager& toasts = ToastManager::GetInstance();
  ASSERT_TRUE(toasts.showing());
  EXPECT_EQ(toasts.showing()->message, "第一条");
  // The toast on screen is not counted as waiting.
  EXPECT_EQ(toasts.waiting(), 1u);
  EXPECT_TRUE(toasts.gameObject().keptAcrossScenes());
  runFor(ToastManager::kShowSeconds + 0.05);
  ASSERT_TRUE(toasts.showing());
  EXPECT_EQ(toasts.showing()->message, "第二条");
  runFor(ToastManager::kShowSeconds + 0.05);
  EXPECT_FALSE(toasts.showing());
  ToastManager::Show("提示", "第三条");
  ASSERT_TRUE(toasts.showing()) << "a new toast after the queue ran dry shows at once";
  EXPECT_EQ(toasts.showing()->message, "第三条");
}

TEST_F(UiKitTest, NotificationsUseTheirTemplateAndFallBackToAToast) {
  auto* launcher = GameObject::create("Panel")->addComponent<NotificationLauncher>();
  GameObject* shown = launcher->launch("完成", "番茄 x3", NotificationStyle::Complete);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent(), ui().GetLayerFather(E_UI_Layer::System));
  EXPECT_EQ(shown->findDescendant("Title")->getComponent<Text>()->text(), "完成");
  EXPECT_EQ(shown->findDescendant("Description")->getComponent<Text>()->text(), "番茄 x3");
  // The raw pointer cannot tell whether the object still exists; the Ref turns false once it is
  // destroyed.
  Ref<GameObject> ref(shown);
  runFor(NotificationLauncher::kShowSeconds + 0.1);
  EXPECT_FALSE(ref) << "gone after its time";

  // The test store has no template for this style, so the launcher returns null and the message
  // goes out as a toast, at once because none is showing.
  EXPECT_EQ(launcher->launch("清空", "列表已清空", NotificationStyle::Clear), nullptr) << "no such template";
  ASSERT_TRUE(ToastManager::GetInstance().showing());
  EXPECT_EQ(ToastManager::GetInstance().showing()->message, "列表已清空");
}

}  // namespace
}  // namespace qm::test
