#pragma once
// The player's soldier, beside its Soldier on the same object (sharing its navigation agent):
// during a battle it marches on a random enemy of the first current wave until its soldier
// finds a target, stops to fight, and marches again when left without one (or when it reaches
// the spot of an enemy that fell meanwhile).
#include "engine/core/Ref.h"
#include "engine/packages/Signal.h"
#include "game/combat/Soldier.h"
#include "game/shop/NavAgent.h"

namespace game {

class AllySoldier : public NavAgent {
 public:
  /// Whether it takes part in the battle (set by the battle controller when the battle starts).
  bool inBattle = false;

  /// The Soldier on the same object, taken at creation; null when there is none.
  Soldier* MySoldier() const { return _mySoldier.Get(); }
  bool isChasing() const { return _isChasing; }

  /// Sends it towards a random enemy of the battle controller's first current wave; nothing
  /// while chasing already, when no wave is current, or when its soldier is dead.
  void ChaseEnemy();
  /// Stops it where it stands; nothing when not chasing.
  void StopChasing();
  /// The battle is over: its soldier stops for good and it leaves the battle.
  void GameOver();

  void Awake() override;
  void Start() override;
  /// Arrival, then while in battle: hold when its soldier has a target, else chase.
  void Update() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<AllySoldier>& t);

 private:
  /// Its soldier died: leave the battle controller's list.
  void OnDeath();

  engine::Ref<Soldier> _mySoldier;
  engine::ScopedConnection _deadConnection;
  bool _isChasing = false;
  bool _reportedNoBattle = false;  // the missing controller is logged once
};

}  // namespace game
