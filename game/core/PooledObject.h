#pragma once
// Base of everything pooled: told when it is handed out and when it goes back, and knows how to
// give itself back by the right path (by key or by asset name).
#include <cstdint>

#include "game/core/CachedBehaviour.h"

namespace game {

class PooledObject : public CachedBehaviour {
 public:
  /// The by-key pool the instance belongs to; by-asset instances keep their template's value.
  std::uint8_t id = 0;

  /// Each time the instance is handed out.
  virtual void OnObjectSpawn() = 0;
  /// Each time it is taken back.
  virtual void OnObjectRelease() = 0;
  /// Gives the instance back through its own return path.
  virtual void Release() = 0;

  static void Reflect(engine::TypeBuilder<PooledObject>& t);
};

}  // namespace game
