// Turning a transform towards a point or a direction.
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TransformTest : public camp::test::EngineTest {};

// A character turned to heading 30 is told to look at a point with no direction from it: its own
// position, or (flattened to its height, as walkers do) a point straight above it.
TEST_F(TransformTest, LookingWithoutADirectionKeepsTheRotation) {
  const Quaternion heading = math::Euler(Vector3(0, 30, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Transform& t = GameObject::Create("Walker")->transform();
  t.SetPosition({2, 0, 3});
  t.SetRotation(heading);
  const Quaternion before = t.rotation();
  t.LookAt(Vector3(2, 0, 3));
  t.SetForward(Vector3(0));
  t.SetForward(Vector3(nan, 0, 1));
  EXPECT_EQ(t.rotation(), before);

  Tween timed = Tweens::LookAt(&t, Vector3(2, 0, 3), 0.3f);
  Tween bySpeed = Tweens::LookAt(&t, Vector3(2, 0, 3), 500).SetSpeedBased();  // no angle: done at once
  Frames(1);
  EXPECT_FALSE(bySpeed.IsActive());
  Frames(20);
  EXPECT_FALSE(timed.IsActive());
  EXPECT_NEAR(math::Angle(t.rotation(), heading), 0, 1e-3f);

  // A real direction still turns it, also straight up with the default up axis.
  t.LookAt(Vector3(2, 0, 10));
  EXPECT_NEAR(glm::dot(t.forward(), Vector3(0, 0, 1)), 1, 1e-5f);
  t.LookAt(Vector3(2, 5, 3));
  EXPECT_NEAR(glm::dot(t.forward(), Vector3(0, 1, 0)), 1, 1e-5f);
}

}  // namespace
