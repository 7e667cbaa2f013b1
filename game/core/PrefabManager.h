#pragma once
// Publishes the money icon template that the coin wallet instantiates.
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "game/core/CachedBehaviour.h"

namespace game {

class PrefabManager : public engine::Behaviour {
 public:
  /// The last one created; null before any.
  static PrefabManager* Instance() { return _instance.Get(); }

  /// Money icon template (scene setting).
  engine::Ref<engine::Transform> moneyUi;

  void Awake() override { _instance = this; }

  static void Reflect(engine::TypeBuilder<PrefabManager>& t);

 private:
  static inline engine::Ref<PrefabManager> _instance;
  static inline const bool _resetRegistered = engine::Statics::ResetEachRun(_instance);
};

}  // namespace game
