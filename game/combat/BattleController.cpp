/*
 * Switches the camp over to the battle once, then directs the enlisted allies as waves join and
 * end. The switch sets its flag at once but does its work in a callback, run by the level
 * manager's fade or directly when there is no level manager. Waves and allies are held by
 * references that read null once their object is gone, so each loop over them tests before use.
 * During the switch a missing scene reference is logged and its step is skipped, while the other
 * steps still run.
 */
#include "game/combat/BattleController.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/combat/AllySoldier.h"
#include "game/combat/Wave.h"
#include "game/core/Manager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

namespace game {
namespace {

void Missing(std::string_view what, std::string_view skipped) {
  engine::Debug::LogError(fmt::format("BattleController: {} is not set; {}", what, skipped));
}

// Moves one army's parent to its battle position at once.
void MoveArmy(engine::Transform* army, const engine::Transform* pos, std::string_view armyName, std::string_view posName) {
  if (!army) return Missing(armyName, "that army stays where it is");
  // The formatted text is a temporary that lives until the call returns, so the view passed to
  // Missing stays valid.
  if (!pos) return Missing(posName, fmt::format("{} stays where it is", armyName));
  army->SetPosition(pos->position());
}

// An ally that may still be ordered: alive and not dead.
AllySoldier* Fighting(const engine::Ref<AllySoldier>& ref) {
  AllySoldier* ally = ref.Get();
  if (!ally) return nullptr;
  // An ally without a Soldier still counts as able to fight; it is left out when it has one that
  // is dead.
  const Soldier* soldier = ally->MySoldier();
  return soldier && soldier->IsDead() ? nullptr : ally;
}

}  // namespace

void BattleController::SwitchToBattle() {
  if (_battleStarted) return;
  // Set before the fade begins, so a second call while the screen is still fading does nothing.
  // Army houses read it too: from here on they raise and enlist no one.
  _battleStarted = true;
  engine::Ref<BattleController> self(this);
  auto enter = [self] {
    if (BattleController* me = self.Get()) me->EnterBattleArea();
  };
  if (LevelManager* levels = LevelManager::Instance()) levels->FadeEffect(enter);
  else enter();
}

void BattleController::EnterBattleArea() {
  PlayerController* player = Manager::PlayerController();
  if (!player) engine::Debug::LogError("BattleController: no PlayerController in the registry; no player is sent to the battle");
  else if (const engine::Transform* pos = playerBattlePos.Get()) player->StartBattleMode(pos->position());
  else Missing("playerBattlePos", "the player stays where it is");

  // The armies move before the agents are switched on below, so each agent starts from its battle
  // place and not from the camp.
  MoveArmy(blueArmy.Get(), blueBattlePos.Get(), "blueArmy", "blueBattlePos");
  MoveArmy(redArmy.Get(), redBattlePos.Get(), "redArmy", "redBattlePos");
  MoveArmy(purpleArmy.Get(), purpleBattlePos.Get(), "purpleArmy", "purpleBattlePos");

  // The size is read again on each pass, so the loop stays within the list even if one of these
  // calls adds or removes an ally.
  for (std::size_t i = 0; i < AvailableSoldiers.size(); ++i) {
    AllySoldier* ally = Fighting(AvailableSoldiers[i]);
    if (!ally) continue;
    if (engine::NavMeshAgent* nav = ally->agent.Get()) nav->SetEnabled(true);
    if (Soldier* soldier = ally->MySoldier()) soldier->ToggleBattleMode(true);
    ally->inBattle = true;
  }

  if (engine::GameObject* camp = homeTown.Get()) camp->SetActive(false);
  else Missing("homeTown", "the camp stays in view");
  // Shown last, so that the waves inside it start with the player and the armies already in place.
  if (engine::GameObject* area = battleArea.Get()) area->SetActive(true);
  else Missing("battleArea", "no wave starts");
}

void BattleController::CheckWaves(Wave& wave) {
  // Waves that were destroyed leave along with the reporting one, so they cannot hold back the
  // all-clear. With waves A and B listed, a report from A leaves B and sends the allies on; a
  // report from B then empties the list.
  std::erase_if(currentWaves, [&wave](const engine::Ref<Wave>& w) { return !w || w.Get() == &wave; });
  if (currentWaves.empty()) {
    if (VoidEvent* clear = allWavesClear.Get()) clear->Raise();
    else Missing("allWavesClear", "the all-clear reaches no one");
    // The allies stop after the event has been raised, so its listeners run first.
    for (std::size_t i = 0; i < AvailableSoldiers.size(); ++i)
      if (AllySoldier* ally = Fighting(AvailableSoldiers[i])) ally->StopChasing();
    return;
  }
  for (std::size_t i = 0; i < AvailableSoldiers.size(); ++i)
    if (AllySoldier* ally = Fighting(AvailableSoldiers[i])) {
      // Allies busy with a wave that is still current are stopped and sent out again too: the end
      // of one wave renews everyone's orders.
      ally->StopChasing();
      ally->ChaseEnemy();
    }
}

void BattleController::EndBattle() {
  // Takes the references directly and not through Fighting, so a dead ally that is still listed
  // gets the call as well.
  for (std::size_t i = 0; i < AvailableSoldiers.size(); ++i)
    if (AllySoldier* ally = AvailableSoldiers[i].Get()) ally->GameOver();
  if (const engine::GameObject* area = battleArea.Get())
    for (Soldier* soldier : area->GetComponentsInChildren<Soldier>(true)) soldier->GameOver();
}

void BattleController::AddWave(Wave& wave) {
  if (std::find(currentWaves.begin(), currentWaves.end(), &wave) == currentWaves.end()) currentWaves.emplace_back(&wave);
}

void BattleController::AddAvailableSoldier(AllySoldier& soldier) {
  // A second entry would give the same ally every battle order twice.
  if (std::find(AvailableSoldiers.begin(), AvailableSoldiers.end(), &soldier) == AvailableSoldiers.end())
    AvailableSoldiers.emplace_back(&soldier);
}

void BattleController::RemoveAvailableSoldier(const AllySoldier& soldier) {
  // Entries whose soldier is already destroyed are swept out in the same pass.
  std::erase_if(AvailableSoldiers, [&soldier](const engine::Ref<AllySoldier>& a) { return !a || a.Get() == &soldier; });
}

// LevelBattle overwrites the scene objects, positions and armies at run time; the two events keep
// the values loaded through these fields.
void BattleController::Reflect(engine::TypeBuilder<BattleController>& t) {
  t.Base<CachedBehaviour>()
      .Field("homeTown", &BattleController::homeTown)
      .Field("battleArea", &BattleController::battleArea)
      .Field("playerBattlePos", &BattleController::playerBattlePos)
      .Field("blueBattlePos", &BattleController::blueBattlePos)
      .Field("redBattlePos", &BattleController::redBattlePos)
      .Field("purpleBattlePos", &BattleController::purpleBattlePos)
      .Field("blueArmy", &BattleController::blueArmy)
      .Field("redArmy", &BattleController::redArmy)
      .Field("purpleArmy", &BattleController::purpleArmy)
      .Field("allWavesClear", &BattleController::allWavesClear)
      .Field("soldierDead", &BattleController::soldierDead)
      .RuntimeField("currentWaves", &BattleController::currentWaves)
      .RuntimeField("AvailableSoldiers", &BattleController::AvailableSoldiers)
      .RuntimeField("_battleStarted", &BattleController::_battleStarted)
      .Method("SwitchToBattle", &BattleController::SwitchToBattle)
      .Method("EndBattle", &BattleController::EndBattle);
}

namespace {
const bool kRegistered = engine::RegisterType<BattleController>("BattleController");
}

}  // namespace game
