#pragma once
// Marks a coin collectible and says how many coins one such object is worth.
#include "game/core/CachedBehaviour.h"

namespace game {

class Coin : public CachedBehaviour {
 public:
  /// Coins one object is worth (scene setting).
  int coinValue = 1;

  static void Reflect(engine::TypeBuilder<Coin>& t);
};

}  // namespace game
