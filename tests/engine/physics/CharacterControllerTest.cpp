/*
 * Runs a character controller through stepped physics scenes and checks where it comes to rest.
 * Boxes form the ground and obstacles, a walker component moves the character on every step, and a
 * second helper moves platforms from a callback. Expected positions follow from the box faces and
 * the controller's size: the origin stands 1 above a floor and stops 0.5 short of a wall. Most
 * scenes are built in full before time advances, and those that change a running scene let the
 * character settle first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "PhysicsTestSupport.h"
#include "support/EngineFixture.h"

using namespace engine;
using camp::test::Box;

namespace {

// Calls SimpleMove with `speed` at every physics step, as the player's walk does.
class Walker : public Behaviour {
 public:
  Vector3 speed{0};
  void FixedUpdate() override { GetComponent<CharacterController>()->SimpleMove(speed); }
};

// Runs `step` at every physics step (moving platforms and the like).
class Stepper : public Behaviour {
 public:
  std::function<void()> step;
  void FixedUpdate() override {
    // Calling an empty std::function throws, and the component exists for a moment before its
    // callback is assigned.
    if (step) step();
  }
};

class CharacterControllerTest : public camp::test::EngineTest {
 protected:
  // A default controller (radius 0.5, height 2: feet 1 below the origin) with a walker.
  static CharacterController* Character(const Vector3& at, const Vector3& speed = Vector3(0)) {
    // The walker looks the controller up on its own object, so both must sit together. It is added
    // even for zero speed, which keeps SimpleMove running on every step.
    auto* cc = camp::test::Spawn<CharacterController>("Player", at);
    cc->gameObject().AddComponent<Walker>()->speed = speed;
    return cc;
  }
  static void Seconds(double s) { Runtime::StepSeconds(s); }
};

TEST_F(CharacterControllerTest, FallsOntoTheGroundAndStandsOnItsTop) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  CharacterController* cc = Character({0, 3, 0});
  EXPECT_FALSE(cc->isGrounded());
  Seconds(2);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform().position().y, 1.0f, 0.01f);
  Seconds(2);  // standing still stays put
  EXPECT_NEAR(cc->transform().position().y, 1.0f, 0.01f);
  EXPECT_NEAR(cc->transform().position().x, 0.0f, 1e-4f);
}

TEST_F(CharacterControllerTest, WalkingOffALedgeLandsOnTheLowerFloor) {
  Box("Upper", {-5, 1.5f, 0}, {10, 1, 10});  // top at y = 2, edge at x = 0
  Box("Lower", {5, -0.5f, 0}, {10, 1, 10});  // top at y = 0
  CharacterController* cc = Character({-2, 3, 0}, {2, 0, 0});
  // Half a second at speed 2 goes from x = -2 to about -1, still short of the edge, so the height
  // is the upper top at 2 plus 1.
  Seconds(0.5);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform().position().y, 3.0f, 0.02f);
  // Three seconds in all cover about 6 units, to around x = 4, well past the edge and still over
  // the lower box, which ends at x = 10.
  Seconds(2.5);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform().position().y, 1.0f, 0.02f);
  EXPECT_GT(cc->transform().position().x, 2.0f);
}

TEST_F(CharacterControllerTest, WalkingIntoAWallSlidesAlongIt) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Box("Wall", {2.5f, 1, 0}, {1, 4, 40});  // face at x = 2
  const float speed = 2;
  // (1, 0, 1) has length sqrt(2), so dividing by it keeps the total speed at 2, about 1.41 along
  // each axis.
  CharacterController* cc = Character({0, 1, 0}, Vector3(1, 0, 1) * (speed / std::sqrt(2.0f)));
  Seconds(3);
  const Vector3 p = cc->transform().position();
  // The face at x = 2 less the radius of 0.5 holds the origin at 1.5. Unblocked, x would reach
  // about 4.2 in the 3 seconds.
  EXPECT_LE(p.x, 1.5f + 0.02f);  // never into the wall
  EXPECT_GT(p.x, 1.4f);
  EXPECT_GT(p.z, 1.8f);  // kept going along it
  EXPECT_TRUE(Any(cc->collisionFlags(), CollisionFlags::Sides));
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, RidingARisingPlatformKeepsItsPlaceOnIt) {
  BoxCollider* platform = Box("Platform", {0, -0.5f, 0}, {4, 1, 4});  // top at y = 0
  CharacterController* cc = Character({0.5f, 1, 0.5f});
  Seconds(0.2);
  // Parented only after settling, so the local position recorded next is that of a standing
  // character, about 1.5 above the platform's centre: half its thickness plus 1.
  cc->transform().SetParent(&platform->transform());
  const Vector3 local = cc->transform().localPosition();
  auto* lift = platform->gameObject().AddComponent<Stepper>();
  // The callback captures a local by reference, so steps may run only while this test body is
  // active.
  lift->step = [&] {
    Transform& t = platform->transform();
    // At 0.04 a step, rising from -0.5 to 2.5 takes about 75 steps. With a 0.02 s step that is 1.5
    // s, so the platform has stopped before the checks after 2 s.
    if (t.position().y < 2.5f) t.SetPosition(t.position() + Vector3(0, 2.0f * 0.02f, 0));
  };
  Seconds(2);
  EXPECT_NEAR(platform->transform().position().y, 2.5f, 0.05f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform().localPosition().x, local.x, 1e-3f);
  EXPECT_NEAR(cc->transform().localPosition().y, local.y, 0.01f);
  EXPECT_NEAR(cc->transform().position().y, platform->transform().position().y + 1.5f, 0.01f);
}

TEST_F(CharacterControllerTest, UnparentedCharacterIsPushedUpByARisingPlatform) {
  BoxCollider* platform = Box("Platform", {0, -0.5f, 0}, {4, 1, 4});
  CharacterController* cc = Character({0, 1, 0});
  auto* lift = platform->gameObject().AddComponent<Stepper>();
  // This platform never stops, and no parent carries the character, so the check happens mid-rise.
  // Its tolerance of 0.03 is a little more than one step of 0.02.
  lift->step = [&] { platform->transform().SetPosition(platform->transform().position() + Vector3(0, 0.02f, 0)); };
  Seconds(1);
  EXPECT_NEAR(cc->transform().position().y, platform->transform().position().y + 1.5f, 0.03f);
}

TEST_F(CharacterControllerTest, ClimbsLedgesUpToStepOffsetOnly) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Box("Kerb", {3, 0.1f, 0}, {2, 0.2f, 10});   // 0.2 high: climbed
  Box("Wall", {3, 0.25f, 5}, {2, 0.5f, 10});  // 0.5 high: blocks (z from 0 to 10 on the other lane)
  // At z = -3 only the kerb is in the way, at z = 7 only the wall. Both front faces are at x = 2,
  // and 1.5 s allows 3 units of travel: one character ends on the kerb at height 0.2 + 1, the
  // other stops at 2 - 0.5.
  CharacterController* over = Character({0, 1, -3}, {2, 0, 0});
  CharacterController* blocked = Character({0, 1, 7}, {2, 0, 0});
  Seconds(1.5);
  EXPECT_GT(over->transform().position().x, 2.5f);
  EXPECT_NEAR(over->transform().position().y, 1.2f, 0.02f);
  EXPECT_LT(blocked->transform().position().x, 1.51f);
}

TEST_F(CharacterControllerTest, TriggersOwnSubtreeAndDisabledCollidersDoNotBlock) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Box("Volume", {2, 1, 0}, {1, 2, 10})->isTrigger = true;
  Box("Off", {4, 1, 0}, {1, 2, 10})->SetEnabled(false);
  CharacterController* cc = Character({0, 1, 0}, {2, 0, 0});
  BoxCollider* carried = Box("Axe", {0.6f, 1, 0}, Vector3(0.5f));
  // The axe spans x from 0.35 to 0.85, overlapping the character's radius of 0.5. It has to become
  // a child before the first step, or it would count as an obstacle.
  carried->transform().SetParent(&cc->transform());
  Seconds(3);
  // A free walk covers about 6 units. Being held by the trigger volume, whose face is at x = 1.5,
  // would end it near x = 1.
  EXPECT_GT(cc->transform().position().x, 5.5f);
}

TEST_F(CharacterControllerTest, AStandingCharacterMeetsWhatChangesAroundIt) {
  // A character standing still repeats the same move each step: a change of what it stands on or
  // next to must still be met on the next step. Each case stands on its own ground, far apart.
  struct Case {
    const char* name;
    std::function<void(BoxCollider& ground, const Vector3& at)> change;
    Vector3 end;  // where the character ends, from where it started
  };
  // Losing the ground drops the character to the floor 2 below. Lowering its centre to -1.5 puts
  // the top at -1, and a thickness of 2 about -0.5 puts it at 0.5. The wall's near face is at 0.8
  // - 0.5 = 0.3, so a radius of 0.5 pushes the character to x = -0.2.
  const Case cases[] = {
      {"untouched", [](BoxCollider&, const Vector3&) {}, {0, 0, 0}},
      {"ground disabled", [](BoxCollider& g, const Vector3&) { g.SetEnabled(false); }, {0, -2, 0}},
      {"ground made a trigger", [](BoxCollider& g, const Vector3&) { g.isTrigger = true; }, {0, -2, 0}},
      {"ground deactivated", [](BoxCollider& g, const Vector3&) { g.gameObject().SetActive(false); }, {0, -2, 0}},
      {"ground lowered", [](BoxCollider& g, const Vector3& at) { g.transform().SetPosition(at + Vector3(0, -1.5f, 0)); },
       {0, -1, 0}},
      {"ground thickened", [](BoxCollider& g, const Vector3&) { g.SetSize({20, 2, 20}); }, {0, 0.5f, 0}},
      {"wall pushed into it", [](BoxCollider&, const Vector3& at) { Box("Wall", at + Vector3(0.8f, 1, 0), {1, 2, 4}); },
       {-0.2f, 0, 0}},
  };
  std::vector<std::pair<BoxCollider*, CharacterController*>> scenes;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Vector3 at(100.0f * static_cast<float>(i), 0, 0);
    BoxCollider* ground = Box("Ground", at + Vector3(0, -0.5f, 0), {20, 1, 20});  // top at y = 0
    Box("Floor", at + Vector3(0, -2.5f, 0), {20, 1, 20});                        // top at y = -2
    scenes.emplace_back(ground, Character(at + Vector3(0, 1, 0)));
  }
  Seconds(1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each character must already be at rest, otherwise the change would meet a falling one and
    // not the repeated standing move.
    ASSERT_TRUE(scenes[i].second->isGrounded());
    cases[i].change(*scenes[i].first, Vector3(100.0f * static_cast<float>(i), 0, 0));
  }
  Seconds(2);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Taking away the starting point, 100 * i along x and 1 up, makes every scene comparable with
    // its case's end offset.
    const Vector3 moved = scenes[i].second->transform().position() - Vector3(100.0f * static_cast<float>(i), 1, 0);
    EXPECT_TRUE(scenes[i].second->isGrounded());
    EXPECT_NEAR(moved.x, cases[i].end.x, 0.02f);
    EXPECT_NEAR(moved.y, cases[i].end.y, 0.02f);
    EXPECT_NEAR(moved.z, cases[i].end.z, 0.02f);
  }
}

TEST_F(CharacterControllerTest, MoveOnAnInactiveControllerLogsAndDoesNothing) {
  CharacterController* cc = Character({0, 0, 0});
  cc->GetComponent<Walker>()->SetEnabled(false);
  cc->SetEnabled(false);
  int errors = 0;
  Debug::SetSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  // The sink writes to a local through a reference, so it must be replaced before the test
  // returns.
  Debug::SetSink(nullptr);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(cc->transform().position(), Vector3(0));
}

}  // namespace
