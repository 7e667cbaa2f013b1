#pragma once
// Listeners: scene components that register with one channel while enabled and forward each
// raised payload to a response bound in the scene. A listener without channel does nothing on
// enable and disable; an empty response does nothing when called.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/SceneEvent.h"
#include "game/core/events/GameEvents.h"

namespace game {

template <class T, class E, class R>
class BaseGameEventListener : public engine::Behaviour, public IGameEventListener<T> {
 public:
  /// The channel to listen to (scene setting; may be null).
  engine::Ref<E> gameEvent;
  /// The response (scene setting).
  R eventResponse;

  void OnEnable() override {
    if (E* e = gameEvent.Get()) e->RegisterListener(*this);
  }
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  void OnEventRaised(const T& item) override { eventResponse.Invoke(item); }

  static void Reflect(engine::TypeBuilder<BaseGameEventListener>& t) {
    t.template Base<engine::Behaviour>()
        .Field("gameEvent", &BaseGameEventListener::gameEvent)
        .Field("eventResponse", &BaseGameEventListener::eventResponse)
        .Method("OnEventRaised", &BaseGameEventListener::OnEventRaised);
  }

 private:
  void Unregister() {
    if (E* e = gameEvent.Get()) e->UnregisterListener(*this);
  }
};

// Responses: the engine's scene-bound event for one payload type.
using BoolResponse = engine::SceneEvent<bool>;
using ColorResponse = engine::SceneEvent<engine::Color>;
using FloatResponse = engine::SceneEvent<float>;
using SceneObjectResponse = engine::SceneEvent<engine::GameObject*>;
using IntResponse = engine::SceneEvent<int>;
using StringResponse = engine::SceneEvent<std::string>;
using TransformResponse = engine::SceneEvent<engine::Transform*>;
using Vector2Response = engine::SceneEvent<engine::Vector2>;
using Vector3Response = engine::SceneEvent<engine::Vector3>;
using VoidResponse = engine::SceneEvent<Void>;

using BoolListener = BaseGameEventListener<bool, BoolEvent, BoolResponse>;
using ColorListener = BaseGameEventListener<engine::Color, ColorEvent, ColorResponse>;
using FloatEventListener = BaseGameEventListener<float, FloatEvent, FloatResponse>;
using SceneObjectEventListener = BaseGameEventListener<engine::GameObject*, SceneObjectEvent, SceneObjectResponse>;
using IntListener = BaseGameEventListener<int, IntEvent, IntResponse>;
using StringEventListener = BaseGameEventListener<std::string, StringEvent, StringResponse>;
using TransformEventListener = BaseGameEventListener<engine::Transform*, TransformEvent, TransformResponse>;
using Vector2Listener = BaseGameEventListener<engine::Vector2, Vector2Event, Vector2Response>;
using Vector3EventListener = BaseGameEventListener<engine::Vector3, Vector3Event, Vector3Response>;
using VoidListener = BaseGameEventListener<Void, VoidEvent, VoidResponse>;

}  // namespace game
