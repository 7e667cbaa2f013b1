/*
 * Drives the static joystick and haptics calls under the engine fixture. A stick value is fed
 * globally, but axes read zero until an active Joystick component is in the scene. Haptic pulses
 * are observed as trace events, and EndRun followed by BeginRun must reset what either feature
 * kept.
 */
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/media/TraceCapture.h"
#include "engine/packages/Haptics.h"
#include "engine/packages/Joystick.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

using JoystickTest = camp::test::EngineTest;
using HapticsTest = camp::test::EngineTest;

TEST_F(JoystickTest, AxesReadTheFedStickThroughTheSceneJoystick) {
  Joystick::Feed({1, 0});
  EXPECT_EQ(Joystick::GetAxis("Horizontal"), 0);  // no joystick in the scene yet
  auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  EXPECT_EQ(Joystick::GetAxis("Horizontal"), 1);
  EXPECT_EQ(Joystick::GetAxis("Vertical"), 0);

  // (3, 3) has length about 4.24; scaled to length 1, each axis reads about 0.707.
  Joystick::Feed({3, 3});  // clamped into the unit circle
  EXPECT_NEAR(Joystick::GetAxis("Horizontal"), std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(glm::length(stick->Direction()), 1, 1e-6);

  stick->gameObject().SetActive(false);  // a hidden joystick reads nothing
  EXPECT_EQ(Joystick::GetAxis("Vertical"), 0);

  camp::test::LogCapture log;
  EXPECT_EQ(Joystick::GetAxis("Jump"), 0);
  EXPECT_TRUE(log.Contains("Input axis 'Jump' is not set up"));
}

TEST_F(JoystickTest, FedValueIsClearedForANewRun) {
  Joystick::Feed({0, -1});
  engine::Runtime::EndRun();
  engine::Runtime::BeginRun();
  EXPECT_EQ(Joystick::fed(), Vector2(0));
}

TEST_F(HapticsTest, PulsesAreTracedWhileTheSwitchIsOn) {
  camp::test::TraceCapture trace;
  Haptics::Pulse();
  Haptics::Pulse(HapticPulse::HeavyImpact);
  Haptics::Pulse(HapticPulse::None);
  Haptics::SetHapticsActive(false);
  Haptics::Pulse(HapticPulse::Success);
  // Four calls leave two events: None and the pulse sent while switched off are neither traced nor
  // counted.
  EXPECT_EQ(trace.Of("haptic"), (std::vector<Json>{{{"type", "Selection"}}, {{"type", "HeavyImpact"}}}));
  EXPECT_EQ(Haptics::pulseCount(), 2);
  // The switch is still off here, so only the new run can turn it back on.
  engine::Runtime::EndRun();
  engine::Runtime::BeginRun();
  EXPECT_TRUE(Haptics::hapticsActive());
}

}  // namespace
