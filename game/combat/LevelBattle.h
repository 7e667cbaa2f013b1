#pragma once
// The battle objects of one level. The camp scene holds one battle controller (the registry's) and
// one level object per level, only one of them active; the component on each level object points
// the controller at that level's camp group, battle area, battle positions and armies whenever the
// level becomes active, so every level fights a battle of its own.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class LevelBattle : public engine::Behaviour {
 public:
  /// The level's camp group, hidden when the battle starts.
  engine::Ref<engine::GameObject> homeTown;
  /// The level's battle area (inactive until the battle starts; its waves are inside it).
  engine::Ref<engine::GameObject> battleArea;
  /// Where the player and each army go when the battle starts.
  engine::Ref<engine::Transform> playerBattlePos;
  engine::Ref<engine::Transform> blueBattlePos;
  engine::Ref<engine::Transform> redBattlePos;
  engine::Ref<engine::Transform> purpleBattlePos;
  /// The parents of the level's allied soldiers, one per colour.
  engine::Ref<engine::Transform> blueArmy;
  engine::Ref<engine::Transform> redArmy;
  engine::Ref<engine::Transform> purpleArmy;

  /// Hands this level's battle objects to the registry's battle controller (logged when the
  /// registry has none).
  void OnEnable() override;

  static void Reflect(engine::TypeBuilder<LevelBattle>& t);
};

}  // namespace game
