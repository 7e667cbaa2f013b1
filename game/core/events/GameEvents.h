/*
 * Gives each payload type a channel class of its own, so that it can be registered and referenced
 * by name. Raising and listener bookkeeping come from the base template. The forms without an
 * argument build a fixed payload and pass it to that same base Raise.
 */
#pragma once
// The concrete channels, one per payload kind. Four of them also raise without an argument.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "game/core/events/BaseGameEvent.h"

namespace game {

/// The empty payload of VoidEvent.
struct Void {
  // There are no members to compare, so two Void values are equal in every case.
  friend bool operator==(const Void&, const Void&) = default;
  // Empty because there are no fields to publish.
  static void Reflect(engine::TypeBuilder<Void>&) {}
};

class BoolEvent : public BaseGameEvent<bool> {
 public:
  static void Reflect(engine::TypeBuilder<BoolEvent>& t);
};

// Declaring Raise() hides the inherited overload; the using-declaration brings it back, and
// without it the call with a colour inside Raise() would not compile.
class ColorEvent : public BaseGameEvent<engine::Color> {
 public:
  using BaseGameEvent::Raise;
  /// Raises white (1, 1, 1, 1).
  void Raise() { Raise(engine::Color{1, 1, 1, 1}); }
  static void Reflect(engine::TypeBuilder<ColorEvent>& t);
};

class FloatEvent : public BaseGameEvent<float> {
 public:
  static void Reflect(engine::TypeBuilder<FloatEvent>& t);
};

// The payload is a plain pointer that owns nothing; Raise passes null on like any other value, so
// listeners must expect it.
class SceneObjectEvent : public BaseGameEvent<engine::GameObject*> {
 public:
  static void Reflect(engine::TypeBuilder<SceneObjectEvent>& t);
};

class IntEvent : public BaseGameEvent<int> {
 public:
  static void Reflect(engine::TypeBuilder<IntEvent>& t);
};

// Listeners get a reference to the raiser's string, so one that needs the text after the raise
// must copy it.
class StringEvent : public BaseGameEvent<std::string> {
 public:
  static void Reflect(engine::TypeBuilder<StringEvent>& t);
};

class TransformEvent : public BaseGameEvent<engine::Transform*> {
 public:
  static void Reflect(engine::TypeBuilder<TransformEvent>& t);
};

class Vector2Event : public BaseGameEvent<engine::Vector2> {
 public:
  using BaseGameEvent::Raise;
  /// Raises (0, 0).
  void Raise() { Raise(engine::Vector2(0)); }
  static void Reflect(engine::TypeBuilder<Vector2Event>& t);
};

class Vector3Event : public BaseGameEvent<engine::Vector3> {
 public:
  using BaseGameEvent::Raise;
  /// Raises (0, 0, 0).
  void Raise() { Raise(engine::Vector3(0)); }
  static void Reflect(engine::TypeBuilder<Vector3Event>& t);
};

class VoidEvent : public BaseGameEvent<Void> {
 public:
  using BaseGameEvent::Raise;
  /// Raises the empty value.
  void Raise() { Raise(Void{}); }
  static void Reflect(engine::TypeBuilder<VoidEvent>& t);
};

}  // namespace game
