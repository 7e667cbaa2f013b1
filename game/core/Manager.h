#pragma once
// The static service registry: at creation it finds the central components and publishes each
// under a static property. The registry outlives scene loads; a new Manager overwrites it.
#include <span>

#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class GameController;
class AudioManager;
class LevelController;
class PlayerController;
class CoinManager;
class ResourceUIManager;
class PoolManager;
class BattleController;

class Manager : public engine::Behaviour {
 public:
  // Published services; null when the scene lacks them (a set-up fault reported at the use).
  // Publishing one more: a getter here and an entry in Manager::Services() (Manager.cpp).
  static game::GameController* GameController() { return Published<game::GameController>(); }
  static game::AudioManager* AudioManager() { return Published<game::AudioManager>(); }
  static game::LevelController* LevelController() { return Published<game::LevelController>(); }
  static game::PlayerController* PlayerController() { return Published<game::PlayerController>(); }
  static game::CoinManager* CoinManager() { return Published<game::CoinManager>(); }
  static game::ResourceUIManager* ResourceUIManager() { return Published<game::ResourceUIManager>(); }
  static game::PoolManager* PoolManager() { return Published<game::PoolManager>(); }
  static game::BattleController* BattleController() { return Published<game::BattleController>(); }

  /// Switches the engine's whole log on or off at creation (scene setting).
  bool logEnabled = true;

  /// Fills every published service in the table's order, then applies logEnabled.
  void Awake() override;

  static void Reflect(engine::TypeBuilder<Manager>& t);

 private:
  // Where the Manager's Awake finds a service: among its own children, or anywhere in the scene.
  enum Where { InChildren, InScene };
  template <class T>
  struct Slot {
    static inline engine::Ref<T> ref;
  };
  template <class T>
  static T* Published() {
    return Slot<T>::ref.Get();
  }
  struct Service {
    void (*fill)(const Manager& manager);
    void (*clear)();
  };
  /// The table of published services (Manager.cpp).
  static std::span<const Service> Services();
  template <class T, Where W>
  static Service Entry();
  static void Reset();
  static inline const bool _resetRegistered = engine::Statics::Register(&Manager::Reset);
};

}  // namespace game
