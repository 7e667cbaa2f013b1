#pragma once
// Animator parameter ids: each is the engine's id for the parameter name equal to the
// operation's name, computed once, when the class is first used.

namespace game {

class AnimatorParams {
 public:
  static int IsMoving() { return Ids().isMoving; }
  static int Start() { return Ids().start; }
  static int Movement() { return Ids().movement; }
  static int Attack() { return Ids().attack; }
  static int Harvest() { return Ids().harvest; }
  static int Cut() { return Ids().cut; }
  static int IsDiving() { return Ids().isDiving; }
  static int IsSwimming() { return Ids().isSwimming; }
  static int Walk() { return Ids().walk; }
  static int Swim() { return Ids().swim; }
  static int AttackMode() { return Ids().attackMode; }
  static int Die() { return Ids().die; }
  static int BattleMode() { return Ids().battleMode; }
  static int NormalMode() { return Ids().normalMode; }

 private:
  struct Table {
    int isMoving, start, movement, attack, harvest, cut, isDiving, isSwimming, walk, swim, attackMode, die, battleMode,
        normalMode;
  };
  static const Table& Ids();
};

}  // namespace game
