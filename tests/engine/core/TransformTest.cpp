// Turning a transform towards a point or a direction.
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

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

// World poses are kept between reads: each change above a transform (a move, a turn, a scale, a
// new parent, a copy placed under a parent) must show in the next read exactly as a fresh
// computation through the chain would give it.
TEST_F(TransformTest, KeptWorldPosesFollowEveryChangeAboveThem) {
  Transform& top = GameObject::Create("Top")->transform();
  Transform& mid = GameObject::Create("Mid")->transform();
  Transform& leaf = GameObject::Create("Leaf")->transform();
  mid.SetParent(&top, false);
  leaf.SetParent(&mid, false);
  leaf.SetLocalPosition({1, 0, 0});
  mid.SetLocalPosition({0, 0, 2});
  auto expectFresh = [&](const Transform& t) {
    glm::mat4 m(1);
    Quaternion q(1, 0, 0, 0);
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
    for (const Transform* p : chain) {
      m = m * (glm::translate(glm::mat4(1), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
               glm::scale(glm::mat4(1), p->localScale()));
      q = p == chain.front() ? p->localRotation() : glm::normalize(q * p->localRotation());
    }
    EXPECT_EQ(t.localToWorldMatrix(), m) << t.GetPath();
    EXPECT_EQ(t.rotation(), q) << t.GetPath();
    EXPECT_EQ(t.position(), t.parent() ? Vector3(t.parent()->localToWorldMatrix() * glm::vec4(t.localPosition(), 1))
                                       : t.localPosition());
  };
  expectFresh(leaf);
  top.SetLocalPosition({5, 0, 0});
  expectFresh(leaf);
  top.SetLocalRotation(math::Euler(Vector3(0, 90, 0)));
  expectFresh(leaf);
  mid.SetLocalScale({2, 2, 2});
  expectFresh(leaf);
  Transform& other = GameObject::Create("Other")->transform();
  other.SetLocalPosition({0, 3, 0});
  leaf.SetParent(&other, false);
  expectFresh(leaf);
  leaf.SetParent(&mid, true);
  expectFresh(leaf);
  expectFresh(mid);

  GameObject* copy = Instantiate(mid.gameObject(), &other, true);
  expectFresh(copy->transform());
  expectFresh(*copy->transform().GetChild(0));
  other.SetLocalPosition({0, -3, 1});
  expectFresh(*copy->transform().GetChild(0));
}

}  // namespace
