/*
 * Keeps the list of one wave's remaining soldiers and brings them into battle together. Start
 * launches Activate, which waits `interval` seconds, adds the wave to the BattleController and
 * switches its soldiers to battle mode. SoldierDeathCallback shortens the list and reports the
 * wave once it is empty. That can happen during the wait, so _cleared tells Activate that an empty
 * list is no error.
 */
#include "game/combat/Wave.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/combat/BattleController.h"
#include "game/combat/Soldier.h"
#include "game/core/Manager.h"

namespace game {

void Wave::Awake() {
  CachedBehaviour::Awake();
  // Scenes may list the enemies or leave the list to the wave's own soldiers.
  if (enemies.empty()) Setup();
}

// Rebuilds the list from direct children only; inactive ones and those without a Soldier are left
// out.
void Wave::Setup() {
  enemies.clear();
  for (engine::Transform* child : CachedTransform->children()) {
    if (!child->gameObject().activeSelf()) continue;
    if (child->GetComponent<Soldier>()) enemies.emplace_back(child);
  }
}

void Wave::Start() { StartCoroutine(Activate()); }

engine::Routine Wave::Activate() {
  co_await engine::WaitForSeconds{interval};
  if (enemies.empty()) {
    // Cleared before its time: it was reported then and must not stand in the list empty.
    if (!_cleared)
      engine::Debug::LogError(fmt::format("Wave '{}' has no enemies; it does not join the battle", gameObject().name));
    co_return;
  }
  BattleController* battle = Manager::BattleController();
  if (!battle) {
    engine::Debug::LogError(fmt::format("Wave '{}': no BattleController in the registry; the wave does not join", gameObject().name));
    co_return;
  }
  // The wave joins before its soldiers start to fight, so the controller already knows it when the
  // first one falls.
  battle->AddWave(*this);
  _joined = true;
  for (const auto& enemy : enemies)
    if (engine::Transform* t = enemy.Get())
      if (Soldier* soldier = t->GetComponent<Soldier>()) soldier->ToggleBattleMode(true);
}

void Wave::SoldierDeathCallback(engine::Transform* target) {
  if (!target) return;
  auto it = std::find_if(enemies.begin(), enemies.end(), [target](const engine::Ref<engine::Transform>& e) { return e.Get() == target; });
  // Deaths of soldiers from elsewhere and repeated reports end here, so they cannot report the
  // wave as cleared again.
  if (it == enemies.end()) return;
  enemies.erase(it);
  if (!enemies.empty()) return;
  _cleared = true;
  if (BattleController* battle = Manager::BattleController()) battle->CheckWaves(*this);
  else engine::Debug::LogError(fmt::format("Wave '{}': no BattleController in the registry; its clearing is not reported", gameObject().name));
}

void Wave::Reflect(engine::TypeBuilder<Wave>& t) {
  t.Base<CachedBehaviour>()
      .Field("enemies", &Wave::enemies)
      .Field("interval", &Wave::interval)
      .RuntimeField("_joined", &Wave::_joined)
      .RuntimeField("_cleared", &Wave::_cleared)
      .Method("SoldierDeathCallback", &Wave::SoldierDeathCallback)
      .Method("Setup", &Wave::Setup);
}

namespace {
const bool kRegistered = engine::RegisterType<Wave>("Wave");
}

}  // namespace game
