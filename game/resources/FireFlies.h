#pragma once
// A firefly swarm: a collectible that waits at a spot showing its swarm particles and, when
// caught, lights an aura on the player. A caught swarm stays out of the pool until its aura has
// played (2 s), so the spot's refill can never hand out the instance that is still being hidden.
#include <vector>

#include "engine/media/ParticleSystem.h"
#include "engine/core/Routine.h"
#include "game/resources/Collectible.h"

namespace game {

class FireFlies : public Collectible {
 public:
  /// Seconds the aura plays on the player before the swarm goes back to the pool.
  static constexpr float kAuraSeconds = 2;

  /// The swarm shown while the flies wait in the world; may be null.
  engine::Ref<engine::ParticleSystem> fireflies;
  /// The glow played on the player when caught; may be null.
  engine::Ref<engine::ParticleSystem> auraParticle;

  /// Adds a call for the spawner: run once when this swarm has been caught, then cleared.
  void AddCollectedAction(Action action);
  bool hasCollectedAction() const { return !_collectedAction.empty(); }
  /// True during the aura's 2 s after a catch, while the swarm is out of the pool.
  bool isFading() const { return _lastCall.IsRunning(); }

  /// The base flight; on arrival the swarm settles on `target`, hides its flies, plays the aura,
  /// then runs `actionToPerform`.
  void FollowTarget(engine::Transform& target, Action actionToPerform) override;
  /// Hides the swarm and clears the spawner's call, then shows the flies again for the next spawn.
  void OnObjectRelease() override;
  /// A caught swarm (one with a spawner's call) runs that call at once and goes back to the pool
  /// 2 s later; any other goes back at once.
  void Release() override;

  static void Reflect(engine::TypeBuilder<FireFlies>& t);

 private:
  engine::Routine LastCall();
  void SetFliesShown(bool shown);
  /// Runs the spawner's calls once and clears them.
  void RunCollectedAction();
  std::vector<Action> _collectedAction;
  Action _caughtAction;  // the collector's call, run once the swarm has settled on the player
  engine::RoutineHandle _lastCall;
};

}  // namespace game
