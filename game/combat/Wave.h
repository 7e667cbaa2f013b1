#pragma once
// One wave of enemy soldiers (the wave's child objects). When its object first becomes active
// (the battle area is shown) it waits `interval` seconds, joins the battle controller's current
// waves and puts its soldiers into battle mode. Each soldier's death reaches every wave through
// the soldierDead channel; when its last enemy dies the wave reports itself cleared, once. A wave
// whose enemies all died before its interval ended does not join.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Routine.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class Wave : public CachedBehaviour {
 public:
  /// The enemy soldiers still alive (scene-set, or filled by Setup at creation when empty).
  std::vector<engine::Ref<engine::Transform>> enemies;
  /// Seconds from the wave's start-up to its activation.
  float interval = 0;

  /// Response to the soldierDead channel: drops `target` from `enemies`; when that empties the
  /// list, reports the wave cleared to the battle controller. Others' deaths are ignored.
  void SoldierDeathCallback(engine::Transform* target);
  /// Fills `enemies` with every Soldier among the wave's active child objects (list cleared first).
  void Setup();

  bool joined() const { return _joined; }
  /// True once its last enemy died.
  bool cleared() const { return _cleared; }

  void Awake() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<Wave>& t);

 private:
  engine::Routine Activate();

  bool _joined = false;
  bool _cleared = false;
};

}  // namespace game
