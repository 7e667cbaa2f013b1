#pragma once
// The static service registry: at creation it finds the central components and publishes each
// under a static property. The registry outlives scene loads; a new Manager overwrites it.
// Publishing one more is one getter line below.
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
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
  // Published services, one line each: the type and where the Manager's Awake finds it (among
  // its own children, or anywhere in the scene). Null when the scene lacks them (a set-up fault
  // reported at the use).
  template <class T = game::GameController> static T* GameController() { return Published<T, InChildren>(); }
  template <class T = game::AudioManager> static T* AudioManager() { return Published<T, InChildren>(); }
  template <class T = game::LevelController> static T* LevelController() { return Published<T, InChildren>(); }
  template <class T = game::PlayerController> static T* PlayerController() { return Published<T, InScene>(); }
  template <class T = game::CoinManager> static T* CoinManager() { return Published<T, InChildren>(); }
  template <class T = game::ResourceUIManager> static T* ResourceUIManager() { return Published<T, InScene>(); }
  template <class T = game::PoolManager> static T* PoolManager() { return Published<T, InChildren>(); }
  template <class T = game::BattleController> static T* BattleController() { return Published<T, InChildren>(); }

  /// Switches the engine's whole log on or off at creation (scene setting).
  bool logEnabled = true;

  /// Fills every published service, then applies logEnabled.
  void Awake() override;

  static void Reflect(engine::TypeBuilder<Manager>& t);

 private:
  enum Where { InChildren, InScene };
  static bool AddService(void (*fill)(const Manager&));
  // One published service: its handle, filled by every Manager's Awake and cleared every run.
  // The first use of a getter registers it (static initialisation, before any run).
  template <class T, Where W>
  struct Slot {
    static inline engine::Ref<T> ref;
    static void Fill(const Manager& m) {
      if constexpr (W == InChildren) ref = m.GetComponentInChildren<T>();
      else ref = engine::World::FindObjectOfType<T>();
    }
    static inline const bool registered = Manager::AddService(&Fill) && engine::Statics::ResetEachRun(ref);
  };
  template <class T, Where W>
  static T* Published() {
    (void)Slot<T, W>::registered;
    return Slot<T, W>::ref.Get();
  }
};

}  // namespace game
