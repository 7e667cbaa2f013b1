#pragma once
// A roaming snake: patrols the points of one area in order, three passes, then another area;
// chases the player at speed 6.5 once they are within its search radius at water level, playing
// its attack animation within its attack radius, until the scene tells it to stop; flashes red
// when hit and, when killed, sinks, is removed and has the game controller spawn a new one 180 s
// later.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/Material.h"
#include "engine/packages/Health.h"
#include "engine/packages/Signal.h"
#include "engine/reflect/Codec.h"
#include "game/combat/SnakeArea.h"
#include "game/shop/NavAgent.h"

namespace game {

class PlayerController;

class Snake : public NavAgent {
 public:
  /// Navigation speeds while chasing and while patrolling after a chase, world units per second.
  static constexpr float kChaseSpeed = 6.5f;
  static constexpr float kPatrolSpeed = 3.5f;
  /// Passes over an area before moving to another.
  static constexpr int kPassesPerArea = 3;

  /// The areas it may patrol; set by the spawner.
  std::vector<SnakeArea> allAreas;
  engine::LayerMask playerLayer;
  /// Radius (world units) within which it notices the player.
  float searchRadius = 5;
  /// Radius (world units) within which it plays its attack animation.
  float attackRadius = 1.5f;
  /// The visible model; its renderer's material is tinted on damage.
  engine::Ref<engine::GameObject> gfx;

  void Start() override;
  /// Arrival, then the search and chase step.
  void Update() override;

  /// Ends the chase one second later (a scene binding); nothing when not chasing.
  void StopChasingPlayer();

  bool isChasing() const { return _followPlayer; }
  int areaIndex() const { return _previousAreaIndex; }
  int pointIndex() const { return _pointIndex; }
  int cycleCount() const { return _cycleCount; }

  static void Reflect(engine::TypeBuilder<Snake>& t);

 private:
  void FindRoamArea();
  void RoamInTheArea(int area);
  void SearchAgain();
  void StopChase();
  void OnDamaged();
  void OnDead();
  bool PlayerWithin(float radius) const;
  /// Index of an area other than the current one; the only usable area when there is just one;
  /// -1 when none has points.
  int PickArea();

  engine::Ref<engine::Material> _myMat;
  engine::Ref<engine::Health> _hsc;
  engine::Ref<PlayerController> _player;
  engine::ScopedConnection _deadConnection;
  engine::ScopedConnection _damagedConnection;
  int _pointIndex = 0;
  int _previousAreaIndex = 0;
  int _cycleCount = 0;
  bool _followPlayer = false;
  bool _canSearch = false;
  bool _reportedAreas = false;
};

}  // namespace game
