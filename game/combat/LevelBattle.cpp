/*
 * Copies the level's scene references into the shared battle controller each time the component is
 * enabled, and keeps no state of its own beyond them. The controller reads them when it enters the
 * battle area, so the level has to be enabled before that. If several levels were enabled in turn,
 * the last one would win.
 */
#include "game/combat/LevelBattle.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/combat/BattleController.h"
#include "game/core/Manager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<LevelBattle>("LevelBattle");
}

void LevelBattle::OnEnable() {
  BattleController* battle = Manager::BattleController();
  if (!battle) {
    engine::Debug::LogError(fmt::format("LevelBattle on '{}': no battle controller in the registry; the level has no battle",
                                        gameObject().name));
    return;
  }
  // A reference left unset here is copied as well, so it clears the controller's value and nothing
  // from an earlier level stays behind.
  battle->homeTown = homeTown;
  battle->battleArea = battleArea;
  battle->playerBattlePos = playerBattlePos;
  battle->blueBattlePos = blueBattlePos;
  battle->redBattlePos = redBattlePos;
  battle->purpleBattlePos = purpleBattlePos;
  battle->blueArmy = blueArmy;
  battle->redArmy = redArmy;
  battle->purpleArmy = purpleArmy;
}

void LevelBattle::Reflect(engine::TypeBuilder<LevelBattle>& t) {
  t.Base<engine::Behaviour>()
      .Field("homeTown", &LevelBattle::homeTown)
      .Field("battleArea", &LevelBattle::battleArea)
      .Field("playerBattlePos", &LevelBattle::playerBattlePos)
      .Field("blueBattlePos", &LevelBattle::blueBattlePos)
      .Field("redBattlePos", &LevelBattle::redBattlePos)
      .Field("purpleBattlePos", &LevelBattle::purpleBattlePos)
      .Field("blueArmy", &LevelBattle::blueArmy)
      .Field("redArmy", &LevelBattle::redArmy)
      .Field("purpleArmy", &LevelBattle::purpleArmy);
}

}  // namespace game
