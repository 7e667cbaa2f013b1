// A battle in full swing (thirty soldiers a side of every kind, blows struck and projectiles in
// flight every second) makes no heap allocation in its frames once warm.
#include <string>

#include "support/AllocationCounter.h"
#include "tests/game/combat/BattleFixture.h"
#include "support/Numbered.h"

using namespace engine;

namespace game::test {
namespace {

class BattleFrameAllocationTest : public BattleTest {};

TEST_F(BattleFrameAllocationTest, WarmFramesOfAFullBattleAllocateNothing) {
  const Json sturdy = {{"Health", {{"maxHealth", 100000}, {"currentHealth", 100000}}}};
  const char* kinds[] = {"Blue", "Red", "Purple"};
  Json units = Json::array();
  for (int i = 0; i < 30; ++i) {
    const float x = static_cast<float>(i % 10) * 2 - 10, row = static_cast<float>(i / 10) * 1.5f;
    units.push_back(Unit(std::string("Ally") + kinds[i % 3], camp::test::Numbered("A", i), x, -2 - row, sturdy));
    units.push_back(Unit(std::string("Soldier") + kinds[i % 3], camp::test::Numbered("E", i), x, 2 + row, sturdy));
  }
  Load(units);
  for (int i = 0; i < 30; ++i) {
    Get(camp::test::Numbered("A", i)).ToggleBattleMode(true);
    Get(camp::test::Numbered("E", i)).ToggleBattleMode(true);
  }
  Seconds(3);  // warm: every query buffer grown, every effect and projectile made once
  const float before = HealthOf("E0").currentHealth + HealthOf("A1").currentHealth;
  std::vector<int> allocating;
  for (int f = 0; f < 300; ++f) {
    const long long count = camp::heap::Allocations();
    Frames(1);
    if (camp::heap::Allocations() != count) allocating.push_back(f);
  }
  EXPECT_TRUE(allocating.empty()) << allocating.size() << " frames allocated, the first is frame " << allocating.front();
  EXPECT_LT(HealthOf("E0").currentHealth + HealthOf("A1").currentHealth, before);  // the fight went on
}

}  // namespace
}  // namespace game::test
