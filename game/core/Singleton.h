#pragma once
// One component per type, reached through Singleton<T>::Instance(): found in the scene, repaired
// when duplicated, or created, on first read. Singleton<> is the non-generic base that knows
// whether the application is quitting.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "game/core/CachedBehaviour.h"

namespace game {

template <class T = void>
class Singleton;

template <>
class Singleton<void> : public CachedBehaviour {
 public:
  /// True once the application began quitting; never set back within a run.
  static bool Quitting() { return _quitting; }

  /// When true the component's object survives scene loads (scene setting).
  bool dontDestroyOnLoad = false;

  void OnApplicationQuit() override { _quitting = true; }

  static void Reflect(engine::TypeBuilder<Singleton<void>>& t);

 protected:
  /// Logs at information level with the "[Singleton<Type>]" prefix.
  static void Note(const std::string& typeName, const std::string& message);

 private:
  static inline bool _quitting = false;
  static void ResetQuitting();
  friend struct SingletonStatics;
};

template <class T>
class Singleton : public Singleton<void> {
 public:
  /// The one instance; null (with a logged message) while the application quits.
  static T* Instance() {
    static const bool registered = engine::Statics::ResetEachRun(_instance);
    (void)registered;
    if (Quitting()) {
      Note(engine::TypeNameOf<T>(), "Instance will not be returned because the application is quitting.");
      return nullptr;
    }
    // Re-entrant: a creation hook that reads Instance gets the instance being created.
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (T* live = _instance.Get()) return live;
    std::vector<T*> found = engine::World::FindObjectsOfType<T>();
    const std::string typeName = engine::TypeNameOf<T>();
    if (found.size() > 1) {
      Note(typeName, fmt::format("There should never be more than one {} of type {} in the scene, but {} were found. "
                                 "The first instance found will be used, and all others will be destroyed.",
                                 "Singleton", typeName, found.size()));
      for (std::size_t i = 1; i < found.size(); ++i) engine::Destroy(found[i]);
    }
    if (!found.empty()) {
      _instance = found.front();
      return found.front();
    }
    Note(typeName, "An instance is needed in the scene and no existing instances were found, so a new instance will be created.");
    engine::GameObject* go = engine::GameObject::Create(fmt::format("({}){}", "Singleton", typeName));
    auto made = std::make_unique<T>();
    T* created = made.get();
    _instance = created;  // before its Awake, which may read Instance
    go->AddComponent(std::move(made));
    return created;
  }

  /// Caches transform and object, keeps the object alive across loads when asked, then OnAwake.
  void Awake() override {
    CachedBehaviour::Awake();
    if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
    OnAwake();
  }

 protected:
  /// The set-up hook of singletons (instead of Awake).
  virtual void OnAwake() {}

 private:
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
  static inline engine::Ref<T> _instance;
};

}  // namespace game
