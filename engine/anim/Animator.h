#pragma once
// Plays an AnimatorController on an object: parameters the game sets (bool, float, int,
// trigger, addressed by id from StringToHash), a current state whose clip time advances each
// frame, transitions taken on parameter conditions, and clip events that call operations by
// name on the object's components.
//
// Frame position: animators step after Update and the routines, before the tweens (frame step
// 7, hook order -50), with the scaled frame time × `speed`. Per step: at most one transition
// (any-state transitions first, then the current state's, in file order), then the current
// state's clip advances and raises the events it passes (again on each loop of a looping clip).
// A transition consumes the triggers it tests. An any-state transition is not taken while its
// target is already the current state.
//
// Parameter changes are traced as ev "anim" {object, param, value}, only when the value changes.
// Reading or setting a parameter the controller lacks logs a warning and does nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

class Animator : public Behaviour {
 public:
  /// Id of a parameter name: the 32-bit FNV-1a hash of its UTF-8 bytes (offset basis
  /// 2166136261, prime 16777619), read as a signed integer. The same name always gives the same id.
  static int StringToHash(std::string_view parameter);

  /// Playback rate of the whole state machine (scene-set, default 1).
  float speed = 1;
  /// When false (default), disabling the animator or its object resets states and parameters
  /// (a Rebind) when it is enabled again.
  bool keepAnimatorStateOnDisable = false;

  /// Asset path of the controller ("anim/Player"); setting it loads the controller (throws
  /// LoadError when the file is refused) and resets the animator to its defaults.
  const std::string& controllerPath() const { return _controllerPath; }
  void SetControllerPath(const std::string& path);
  /// Uses `controller` (may be null) and resets the animator to its defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  /// Null when none is set. Valid while this animator keeps it.
  const AnimatorController* controller() const { return _controller.get(); }

  float GetFloat(int id) const;
  void SetFloat(int id, float value);
  /// Moves the float towards `value` by critically damped smoothing: `dampTime` seconds to get
  /// there, advanced by `deltaTime` seconds (the caller's frame time).
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  bool GetBool(int id) const;
  void SetBool(int id, bool value);
  int GetInteger(int id) const;
  void SetInteger(int id, int value);
  /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger.
  void SetTrigger(int id);
  void ResetTrigger(int id);
  /// True when the controller has a parameter with this id.
  bool HasParameter(int id) const;

  // The same by name.
  float GetFloat(std::string_view parameter) const { return GetFloat(StringToHash(parameter)); }
  void SetFloat(std::string_view parameter, float value) { SetFloat(StringToHash(parameter), value); }
  bool GetBool(std::string_view parameter) const { return GetBool(StringToHash(parameter)); }
  void SetBool(std::string_view parameter, bool value) { SetBool(StringToHash(parameter), value); }
  int GetInteger(std::string_view parameter) const { return GetInteger(StringToHash(parameter)); }
  void SetInteger(std::string_view parameter, int value) { SetInteger(StringToHash(parameter), value); }
  void SetTrigger(std::string_view parameter) { SetTrigger(StringToHash(parameter)); }
  void ResetTrigger(std::string_view parameter) { ResetTrigger(StringToHash(parameter)); }

  /// Back to the controller's defaults: every parameter, the default state at time 0.
  void Rebind();

  /// Name of the current state ("" without a controller).
  std::string currentStateName() const;
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  /// Seconds into the current state's clip (within the current loop).
  float currentStateTime() const { return _time; }
  /// Clip lengths played in the current state so far (1.5 = one and a half loops).
  float normalizedTime() const;

  /// One step of the state machine by `deltaTime` × `speed` seconds (the engine calls it every
  /// frame with the scaled frame time, for each active, enabled animator).
  void Advance(float deltaTime);

  /// A parameter's value as JSON (null when unknown); used for probes by name.
  Json GetParameterJson(std::string_view parameter) const;
  /// Sets a parameter from JSON (a trigger takes true to set, false to reset); false when the
  /// name is unknown; throws LoadError for a value of the wrong kind.
  bool SetParameterJson(std::string_view parameter, const Json& value);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Animator>& t);

 protected:
  void OnAttached() override;
  void OnDetached() override;

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0;  // damped floats
  };
  /// Index of the parameter `id` of `type`, or -1 after a warning.
  int Lookup(int id, AnimatorParameterType type, const char* operation) const;
  void Change(std::size_t index, Value next);
  void EnterState(std::size_t state);
  bool Holds(const AnimatorTransition& t) const;
  bool TryTransitions();
  void RaiseEvents(const AnimatorStateData& state, float from, float to, bool includeEnd);
  void RaiseEvent(const AnimationEventData& e);

  std::string _controllerPath;
  std::shared_ptr<const AnimatorController> _controller;
  std::vector<Value> _values;
  mutable std::vector<int> _warnedNoController;  // parameter ids already warned about
  std::size_t _state = 0;
  float _time = 0;
  int _loops = 0;
  unsigned _generation = 0;  // bumped whenever the state machine restarts or changes state
  bool _resetOnEnable = false;
  // The last look at the transitions took none, and none of those it looked at waits for a clip
  // time: none can be taken before a parameter or the state changes.
  bool _transitionsIdle = false;
};

}  // namespace engine
