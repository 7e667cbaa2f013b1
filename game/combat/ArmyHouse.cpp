/*
 * Fills the house's posts from a coroutine that raises at most one soldier per round. The length
 * of _mySoldiers is both the count so far and the index of the next post, so every round that goes
 * ahead must add an entry, even when no soldier could be made. Arrival comes back through a
 * callback given to the soldier, which enlists it with the registry's battle controller unless the
 * battle has begun.
 */
#include "game/combat/ArmyHouse.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/combat/AllySoldier.h"
#include "game/combat/BattleController.h"
#include "game/core/Manager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ArmyHouse>("ArmyHouse");
}

void ArmyHouse::Start() {
  if (!CheckSetUp()) return;
  StartCoroutine(RaiseSoldiers());
}

bool ArmyHouse::CheckSetUp() const {
  const char* missing = nullptr;
  if (!soldierPrefab) missing = "soldierPrefab is not set";
  else if (!spawnPosition) missing = "spawnPosition is not set";
  else if (!soldierParent) missing = "soldierParent is not set";
  else if (haltPositions.empty()) missing = "haltPositions is empty";
  // The test on missing keeps the first fault found, so the log names one cause even when several
  // references are unset.
  for (const auto& post : haltPositions)
    if (!missing && !post) missing = "an entry of haltPositions is not set";
  if (!missing) return true;
  engine::Debug::LogError(fmt::format("ArmyHouse on '{}': {}; it raises no soldiers", gameObject().name, missing));
  return false;
}

engine::Routine ArmyHouse::RaiseSoldiers() {
  for (;;) {
    // The pause comes before the test, so a battle that starts during the wait still stops the
    // next soldier.
    co_await engine::WaitForSeconds{kSpawnInterval};
    // With 3 posts, sizes 0, 1 and 2 pass and raise soldiers 0, 1 and 2; at size 3 the routine
    // ends. This also keeps the index below within haltPositions.
    if (_mySoldiers.size() >= haltPositions.size() || BattleStarted()) co_return;
    RaiseSoldier(_mySoldiers.size());
  }
}

void ArmyHouse::RaiseSoldier(std::size_t index) {
  // Resolved anew for each soldier: CheckSetUp ran once at start-up, and any of these objects may
  // have been destroyed since.
  engine::Transform* post = haltPositions[index].Get();
  AllySoldier* prefab = soldierPrefab.Get();
  engine::Transform* spawn = spawnPosition.Get();
  if (!post || !prefab || !spawn) {
    engine::Debug::LogError(fmt::format("ArmyHouse on '{}': post {}, the prefab or the spawn point is gone; no soldier raised",
                                        gameObject().name, index));
    _mySoldiers.emplace_back();  // the post counts as filled, so the routine ends
    return;
  }
  if (engine::ParticleSystem* particle = spawnParticle.Get()) particle->Play();
  AllySoldier* soldier = engine::Instantiate(*prefab);
  if (!soldier) {
    // An empty entry moves the count on; without it the routine would try this same post again
    // every second.
    _mySoldiers.emplace_back();
    return;
  }
  soldier->transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
  _mySoldiers.emplace_back(soldier);
  soldier->transform().SetParent(post, true);
  // The callback runs at some later time, when the house or the soldier may be gone. It holds
  // references that then read null, not raw pointers.
  engine::Ref<ArmyHouse> house(this);
  engine::Ref<AllySoldier> raised(soldier);
  soldier->SetAgentTarget(post->position(), [house, raised] {
    ArmyHouse* me = house.Get();
    AllySoldier* s = raised.Get();
    if (me && s) me->Post(*s);
  });
}

void ArmyHouse::Post(AllySoldier& soldier) {
  // Once the battle has started the soldier stays a child of its post and out of
  // AvailableSoldiers, but it still turns and stops its agent below.
  if (engine::Transform* army = soldierParent.Get(); army && !BattleStarted()) {
    soldier.transform().SetParent(army, true);
    if (BattleController* battle = Manager::BattleController())
      battle->AddAvailableSoldier(soldier);
    else
      engine::Debug::LogError(fmt::format("ArmyHouse on '{}': no battle controller in the registry; the soldier is not enlisted",
                                          gameObject().name));
  }
  engine::Tweens::Rotate(&soldier.transform(), engine::Vector3(0), kPostTurnSeconds, engine::RotateMode::Fast);
  // For an enlisted soldier, BattleController::EnterBattleArea switches the agent on again.
  if (engine::NavMeshAgent* nav = soldier.agent.Get()) nav->SetEnabled(false);
}

// Without a controller the battle counts as not started, so the house keeps raising soldiers.
bool ArmyHouse::BattleStarted() {
  const BattleController* battle = Manager::BattleController();
  return battle && battle->battleStarted();
}

void ArmyHouse::Reflect(engine::TypeBuilder<ArmyHouse>& t) {
  t.Base<engine::Behaviour>()
      .Field("haltPositions", &ArmyHouse::haltPositions)
      .Field("soldierPrefab", &ArmyHouse::soldierPrefab)
      .Field("spawnPosition", &ArmyHouse::spawnPosition)
      .Field("soldierParent", &ArmyHouse::soldierParent)
      .Field("spawnParticle", &ArmyHouse::spawnParticle)
      .RuntimeField("_mySoldiers", &ArmyHouse::_mySoldiers);
}

}  // namespace game
