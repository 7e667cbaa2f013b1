#pragma once
// The battle at the end of a level. Army houses post allied soldiers in AvailableSoldiers; the
// scene calls SwitchToBattle, which fades the screen, moves the player and the three armies to
// the battle area, puts every posted ally into battle, hides the camp and shows the battle area
// (whose waves then start). Waves join currentWaves after their intervals and report when they
// are cleared; each time no wave is current any more, allWavesClear is raised.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/events/GameEvents.h"

namespace game {

class AllySoldier;
class Wave;

class BattleController : public CachedBehaviour {
 public:
  /// The camp, hidden when the battle starts.
  engine::Ref<engine::GameObject> homeTown;
  /// The battle area with its waves, shown when the battle starts.
  engine::Ref<engine::GameObject> battleArea;
  /// Where the player goes.
  engine::Ref<engine::Transform> playerBattlePos;
  /// Where each army goes.
  engine::Ref<engine::Transform> blueBattlePos;
  engine::Ref<engine::Transform> redBattlePos;
  engine::Ref<engine::Transform> purpleBattlePos;
  /// The parents of each colour's allied soldiers; moving one moves its army.
  engine::Ref<engine::Transform> blueArmy;
  engine::Ref<engine::Transform> redArmy;
  engine::Ref<engine::Transform> purpleArmy;
  /// Raised each time no wave is current any more.
  engine::Ref<VoidEvent> allWavesClear;
  /// Raised by every soldier that dies, with its transform.
  engine::Ref<TransformEvent> soldierDead;
  /// The current waves, in the order they joined.
  std::vector<engine::Ref<Wave>> currentWaves;
  /// Every allied soldier that reached its post, in order of arrival; dead ones leave it.
  std::vector<engine::Ref<AllySoldier>> AvailableSoldiers;

  /// Starts the battle behind a fade (a scene binding); a second call is ignored.
  void SwitchToBattle();
  /// A wave reports that its last enemy died: it leaves currentWaves; with none left the
  /// all-clear is raised and the allies stop, else the allies turn to the first current wave.
  void CheckWaves(Wave& wave);
  /// The battle is over (a scene binding, e.g. to the game's result): every posted ally and
  /// every soldier of the battle area stops for good; their animation callbacks do nothing after.
  void EndBattle();
  /// A wave joins currentWaves (at its end; nothing when listed already).
  void AddWave(Wave& wave);
  /// An ally reached its post (nothing when listed already).
  void AddAvailableSoldier(AllySoldier& soldier);
  /// An ally died or is going away.
  void RemoveAvailableSoldier(const AllySoldier& soldier);

  bool battleStarted() const { return _battleStarted; }

  static void Reflect(engine::TypeBuilder<BattleController>& t);

 private:
  /// The steps behind the covered screen.
  void EnterBattleArea();

  bool _battleStarted = false;
};

}  // namespace game
