#pragma once
// A component with an enabled flag and the engine's lifecycle callbacks (see World for the order).
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;

class Behaviour : public Component {
 public:
  Behaviour() { _isBehaviour = true; }
  bool enabled() const { return _enabled; }
  /// Calls OnEnable / OnDisable when the object is active and the flag changes.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return _enabled && gameObject().activeInHierarchy(); }

  // Lifecycle. Awake runs for every behaviour of an object when it first becomes active (enabled
  // or not); Start once, before the first FixedUpdate/Update after it is first enabled.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions do nothing and mark the behaviour so the frame's walks stop calling them
  // (an override must not call its Behaviour base version, which would stop it being called).
  virtual void FixedUpdate() { SkipStep(kNoFixedUpdate); }
  virtual void Update() { SkipStep(kNoUpdate); }
  virtual void LateUpdate() { SkipStep(kNoLateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Trigger contacts; reach every behaviour of an active object, enabled or not.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  /// Runs `routine` at once up to its first wait, then at frame step 6. Logs an error and does
  /// nothing when the object is inactive. Survives disabling; ends with deactivation or destruction.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle routine);
  void StopAllCoroutines();

  /// Calls the registered operation `method` (no argument) after `delay` seconds of game time.
  void Invoke(std::string_view method, float delay);
  /// Cancels pending invocations of `method`, or all of this behaviour's when empty.
  void CancelInvoke(std::string_view method = {});
  bool IsInvoking(std::string_view method = {}) const;

  bool hasStarted() const { return _started; }
  /// The type's registered start order (0 unless the type sets one; lower wakes and starts first).
  int executionOrder() const { return _executionOrder; }

 private:
  friend class World;
  friend class RoutineScheduler;
  bool _enabled = true;
  bool _started = false;
  bool _objectActive = false;  // mirrors gameObject().activeInHierarchy() for the frame's walks
  bool _awoken = false;
  bool _startQueued = false;
  bool _destroyed = false;     // destruction began: no further OnEnable / OnDisable
  // Steps whose callback is the base's no-op for this behaviour's type (learnt at the first call).
  enum : unsigned char { kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4 };
  unsigned char _noStep = 0;
  unsigned char _running = 0;  // the steps whose walk lists this behaviour now (same bits)
  bool _listed = false;        // in the world's behaviour list
  void SkipStep(unsigned char step);
  int _executionOrder = 0;     // cached from the type description when attached
  int _routineCount = 0;
  std::size_t _listIndex = 0;  // in the world's behaviour list
};

}  // namespace engine
