#pragma once
// An army house: from its start-up (when its pay point opens it) it raises one allied soldier a
// second until each of its posts has one. A soldier is made at the spawn point, walks to its post
// and, on arrival, joins its army (the battle controller's AvailableSoldiers), turns to face
// forward and switches its navigation agent off. A soldier still walking when the battle starts
// stays in the camp: it is posted on arrival but not enlisted, and the house raises no more.
#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"
#include "engine/core/Routine.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class AllySoldier;

class ArmyHouse : public engine::Behaviour {
 public:
  /// Pause before each soldier, seconds (the first comes one pause after start-up).
  static constexpr float kSpawnInterval = 1.0f;
  /// The posted soldier's turn to face forward (Euler angles 0, 0, 0), seconds.
  static constexpr float kPostTurnSeconds = 0.35f;

  /// The posts, one soldier each: their number is the number of soldiers raised. No entry null.
  std::vector<engine::Ref<engine::Transform>> haltPositions;
  /// The soldier to raise (a prefab template); required.
  engine::Ref<AllySoldier> soldierPrefab;
  /// Where each soldier is made (position and rotation); required.
  engine::Ref<engine::Transform> spawnPosition;
  /// The army a posted soldier joins (one of the battle controller's army transforms); required.
  engine::Ref<engine::Transform> soldierParent;
  /// Played at each spawn; may be null.
  engine::Ref<engine::ParticleSystem> spawnParticle;

  /// Starts raising soldiers; a missing reference is logged once and nothing is raised.
  void Start() override;

  /// The soldiers raised so far, in order (entries read null once a soldier is destroyed).
  const std::vector<engine::Ref<AllySoldier>>& MySoldiers() const { return _mySoldiers; }

  static void Reflect(engine::TypeBuilder<ArmyHouse>& t);

 private:
  engine::Routine RaiseSoldiers();
  /// False, with one error naming what is missing, when the house cannot raise soldiers.
  bool CheckSetUp() const;
  /// Makes soldier `index` and sends it to its post.
  void RaiseSoldier(std::size_t index);
  /// The soldier reached its post.
  void Post(AllySoldier& soldier);
  /// True once the battle has started (the registry's battle controller says so).
  static bool BattleStarted();

  std::vector<engine::Ref<AllySoldier>> _mySoldiers;
};

}  // namespace game
