/*
 * Follows alerts through their life by counting frames and checks their height, alpha and active
 * state along the way. Notification takes the text, the duration of the drift and the delay before
 * it. At 60 frames a second, a delay of 0.5 s is 30 frames and a whole alert of 1.5 s is 90. A
 * finished alert is switched off and goes back to the pool, so pointers to it can still be read
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/rewards/AlertManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace game {
namespace {

class AlertTest : public camp::test::EngineTest {
 protected:
  // Finds active alerts, so an empty list means that they were released, not that they were
  // destroyed.
  static std::vector<Alert*> Shown() {
    std::vector<Alert*> out;
    for (Alert* a : World::FindObjectsOfType<Alert>()) out.push_back(a);
    return out;
  }
  static float Alpha(Alert* a) { return a->GetComponent<CanvasGroup>()->alpha(); }
  // Passing true includes inactive children in the search.
  static std::string TextOf(Alert* a) { return a->GetComponentInChildren<Text>(true)->text; }
};

TEST_F(AlertTest, FirstNotificationMakesTheManagerAndItsCanvasAndTheAlertLivesOneAndAHalfSeconds) {
  AlertManager::Instance()->Notification("Not enough resource", 1, 0.5f);
  GameObject* manager = &AlertManager::Instance()->gameObject();
  EXPECT_EQ(manager->layer, LayerMask::NameToLayer("UI"));
  EXPECT_TRUE(manager->GetComponent<GraphicRaycaster>());
  ASSERT_TRUE(manager->GetComponent<Canvas>());
  EXPECT_EQ(manager->GetComponent<Canvas>()->renderMode, RenderMode::ScreenSpaceOverlay);
  auto* scaler = manager->GetComponent<CanvasScaler>();
  ASSERT_TRUE(scaler);
  EXPECT_EQ(scaler->uiScaleMode, ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, Vector2(1080, 1920));
  EXPECT_EQ(scaler->screenMatchMode, ScreenMatchMode::Expand);

  ASSERT_EQ(Shown().size(), 1u);
  Alert* alert = Shown()[0];
  EXPECT_EQ(&alert->transform().parent()->gameObject(), manager);
  EXPECT_EQ(TextOf(alert), "Not enough resource");
  const float startY = alert->transform().position().y;

  // The three waits add up to 29, 59 and 90 frames. The first stops one frame before the drift
  // begins, and the last lands on the end of the alert.
  Frames(29);  // just under 0.5 s: held in place, fully visible
  EXPECT_FLOAT_EQ(alert->transform().position().y, startY);
  EXPECT_FLOAT_EQ(Alpha(alert), 1);
  Frames(30);  // about 1 s: drifting and fading
  // A loose bound: it shows that the drift is well under way without fixing its curve. The full
  // way is 100, checked at the end.
  EXPECT_GT(alert->transform().position().y, startY + 10);
  EXPECT_LT(Alpha(alert), 1);
  EXPECT_TRUE(alert->gameObject().activeSelf());
  Frames(31);  // 1.5 s: released
  EXPECT_FALSE(alert->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(alert->transform().position().y, startY + 100);
  EXPECT_FLOAT_EQ(Alpha(alert), 0);
}

TEST_F(AlertTest, AlertsInOneFrameRunSideBySideAndAReusedOneStartsLikeNew) {
  AlertManager* manager = AlertManager::Instance();
  manager->Notification("A", 1, 0.5f);
  manager->Notification("B", 1, 0.5f);
  ASSERT_EQ(Shown().size(), 2u);
  // Alerts of the same frame start on the same spot; the second is not moved aside for the first.
  EXPECT_EQ(Shown()[0]->transform().localPosition(), Shown()[1]->transform().localPosition());
  const Vector3 start = Shown()[0]->transform().localPosition();
  EXPECT_EQ(manager->AlertCount(), 2);
  Frames(95);
  EXPECT_TRUE(Shown().empty());

  manager->Notification("C", 1, 0.5f);
  // AlertCount counts alerts made, not alerts shown: it stays at 2 while one is visible, and would
  // be 3 had a new one been created.
  EXPECT_EQ(manager->AlertCount(), 2);  // taken from the pool
  ASSERT_EQ(Shown().size(), 1u);
  // The earlier run ended 100 higher with alpha 0, so both have to be reset when an alert is taken
  // again.
  EXPECT_EQ(Shown()[0]->transform().localPosition(), start);
  EXPECT_FLOAT_EQ(Alpha(Shown()[0]), 1);
  EXPECT_EQ(TextOf(Shown()[0]), "C");
}

TEST_F(AlertTest, ZeroDelayDriftsAtOnceAndZeroDurationEndsWithTheDelay) {
  AlertManager* manager = AlertManager::Instance();
  manager->Notification("now", 1, 0);
  Alert* now = Shown()[0];
  const float y = now->transform().position().y;
  Frames(2);
  EXPECT_GT(now->transform().position().y, y);

  manager->Notification("short", 0, 0.5f);
  // Index 1 relies on the first alert still being active, which holds because it lasts 1 s and two
  // frames have passed.
  Alert* brief = Shown()[1];
  // With no drift the alert ends with its delay at 30 frames: it is still there after 29 and gone
  // after 31.
  Frames(29);
  EXPECT_TRUE(brief->gameObject().activeSelf());
  Frames(2);
  EXPECT_FALSE(brief->gameObject().activeSelf());
}

}  // namespace
}  // namespace game
