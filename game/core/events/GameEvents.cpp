/*
 * Publishes each channel's Raise to reflection and registers the channel types by name. Every
 * Reflect goes through one of two helpers, which add the base type and bind a single form of
 * Raise. The helper chosen for a channel therefore decides whether its reflected Raise takes a
 * payload.
 */
#include "game/core/events/GameEvents.h"

namespace game {
namespace {

// Channels raised with a payload from a scene-bound call ("Raise" with one argument).
template <class E, class T>
void WithPayload(engine::TypeBuilder<E>& t) {
  // Raise is inherited here, so its address is a pointer to a member of the base; the cast makes
  // it a member pointer of E. T cannot be deduced from the builder, so callers name both types.
  t.template Base<engine::ScriptableObject>().Method("Raise", static_cast<void (E::*)(const T&)>(&E::Raise));
}

// Channels that also raise without an argument: scenes bind the no-argument form.
template <class E>
void WithoutPayload(engine::TypeBuilder<E>& t) {
  // These channels have two overloads of Raise, and the cast selects the one without parameters.
  t.template Base<engine::ScriptableObject>().Method("Raise", static_cast<void (E::*)()>(&E::Raise));
}

}  // namespace

void BoolEvent::Reflect(engine::TypeBuilder<BoolEvent>& t) { WithPayload<BoolEvent, bool>(t); }
// A reflected call on this channel sends white; raising another colour takes a C++ call to the
// payload overload.
void ColorEvent::Reflect(engine::TypeBuilder<ColorEvent>& t) { WithoutPayload(t); }
void FloatEvent::Reflect(engine::TypeBuilder<FloatEvent>& t) { WithPayload<FloatEvent, float>(t); }
void SceneObjectEvent::Reflect(engine::TypeBuilder<SceneObjectEvent>& t) { WithPayload<SceneObjectEvent, engine::GameObject*>(t); }
void IntEvent::Reflect(engine::TypeBuilder<IntEvent>& t) { WithPayload<IntEvent, int>(t); }
void StringEvent::Reflect(engine::TypeBuilder<StringEvent>& t) { WithPayload<StringEvent, std::string>(t); }
void TransformEvent::Reflect(engine::TypeBuilder<TransformEvent>& t) { WithPayload<TransformEvent, engine::Transform*>(t); }
void Vector2Event::Reflect(engine::TypeBuilder<Vector2Event>& t) { WithoutPayload(t); }
void Vector3Event::Reflect(engine::TypeBuilder<Vector3Event>& t) { WithoutPayload(t); }
void VoidEvent::Reflect(engine::TypeBuilder<VoidEvent>& t) { WithoutPayload(t); }

namespace {
// The chain stops at the first registration that returns false, so the order matters if one fails.
const bool kRegistered = engine::RegisterType<Void>("Void") && engine::RegisterType<BoolEvent>("BoolEvent") && engine::RegisterType<ColorEvent>("ColorEvent") &&
                         engine::RegisterType<FloatEvent>("FloatEvent") &&
                         engine::RegisterType<SceneObjectEvent>("SceneObjectEvent") &&
                         engine::RegisterType<IntEvent>("IntEvent") && engine::RegisterType<StringEvent>("StringEvent") &&
                         engine::RegisterType<TransformEvent>("TransformEvent") &&
                         engine::RegisterType<Vector2Event>("Vector2Event") &&
                         engine::RegisterType<Vector3Event>("Vector3Event") && engine::RegisterType<VoidEvent>("VoidEvent");
}  // namespace

}  // namespace game
