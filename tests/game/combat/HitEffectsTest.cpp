// Hit effects: reserved copies are made at once and hidden, shows within the reservation make no
// object, a show beyond it makes one more, and lowering the reservation puts no copy away.
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/HitEffects.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace game {
namespace {

class HitEffectsTest : public camp::test::EngineTest {};

TEST_F(HitEffectsTest, ReservedCopiesAreMadeAtOnceAndShownWithoutMakingObjects) {
  const GameObject* effect = World::CreateObject("Spark", true);
  HitEffects::Reserve(*effect, 2);
  HitEffects::Reserve(*effect, 1);
  EXPECT_EQ(HitEffects::CopyCount(*effect), 3);
  EXPECT_EQ(HitEffects::IdleCount(*effect), 3);
  const std::size_t objects = World::Objects().size();
  for (const GameObject* go : World::Objects())
    if (go != effect) {
      EXPECT_FALSE(go->activeSelf()) << "a reserved copy is hidden";
    }
  for (int i = 0; i < 3; ++i) HitEffects::Show(*effect, Vector3(static_cast<float>(i), 0, 0), Quaternion(1, 0, 0, 0), 1);
  EXPECT_EQ(World::Objects().size(), objects);
  EXPECT_EQ(HitEffects::IdleCount(*effect), 0);
  HitEffects::Show(*effect, Vector3(9, 0, 0), Quaternion(1, 0, 0, 0), 1);  // beyond the reservation
  EXPECT_EQ(HitEffects::CopyCount(*effect), 4);
  Runtime::StepSeconds(1.1);
  EXPECT_EQ(HitEffects::IdleCount(*effect), 4);
  HitEffects::Reserve(*effect, -3);
  EXPECT_EQ(HitEffects::CopyCount(*effect), 4);
  HitEffects::Reserve(*effect, 2);  // 2 reserved: there are enough
  EXPECT_EQ(HitEffects::CopyCount(*effect), 4);
}

}  // namespace
}  // namespace game
