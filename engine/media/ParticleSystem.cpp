/*
 * Models a particle effect as two flags and two clocks, with no individual particles. A frame hook
 * advances enabled systems by scaled time; the public Play, Stop and Clear go through ForTree,
 * which applies the matching Self method to this system alone or to its subtree. While emitting,
 * _time runs through the cycle; once emission ends, _particleAge counts up and _hasParticles is
 * cleared when it reaches startLifetime.
 */
#include "engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/LiveList.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

LiveList<ParticleSystem>& Systems() {
  static LiveList<ParticleSystem> systems;
  return systems;
}

const bool kHooked = Runtime::AddHook(FramePhase::Tweens, -40, [] {
  const float dt = Time::deltaTime();
  Systems().ForEach([dt](ParticleSystem& p) {
    // Systems stay listed while disabled, from attach to detach, so this check is what keeps a
    // disabled one still.
    if (p.isActiveAndEnabled()) p.Advance(dt);
  });
});

const bool kRegistered =
    RegisterEnum<ParticleSystemStopBehavior>("ParticleSystemStopBehavior",
                                             {{"StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear},
                                              {"StopEmitting", ParticleSystemStopBehavior::StopEmitting}}) &&
    RegisterType<ParticleSystem>("ParticleSystem");

}  // namespace

template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  // Inactive children are reached too, as the engine does; they simply do not run.
  for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::TraceOp(const char* op) const {
  Trace::Line("particles").Path("object", transform()).Text("op", op);
}

void ParticleSystem::Play(bool withChildren) {
  // Calls PlaySelf rather than Play: Play on a child would walk that child's own subtree again and
  // start and trace deeper systems more than once.
  ForTree(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem& p) { p.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.ClearSelf(); });
}

void ParticleSystem::PlaySelf() {
  TraceOp("play");
  if (!_emitting) _time = 0;
  _emitting = true;
  _hasParticles = true;
  // Particles count as live from the moment of Play, so an age left over from an earlier fade is
  // reset.
  _particleAge = 0;
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
  TraceOp("stop");
  _emitting = false;
  _time = 0;
  // _particleAge is left alone. It is 0 if the system was emitting, and a second Stop during the
  // fade must not lengthen it.
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) _hasParticles = false;
}

void ParticleSystem::ClearSelf() {
  TraceOp("clear");
  // While emitting, new particles keep coming: only the ones alive now go.
  _hasParticles = _emitting;
  _particleAge = 0;
}

bool ParticleSystem::isPlaying() const { return _emitting || _hasParticles; }
bool ParticleSystem::IsAlive() const { return _hasParticles; }

void ParticleSystem::Advance(float seconds) {
  // A negative simulationSpeed counts as 0 and freezes the system instead of running it backwards.
  const float dt = seconds * std::max(0.0f, simulationSpeed);
  if (_emitting) {
    _time += dt;
    if (_time >= duration) {
      // A looping system with duration 0 takes the other branch and ends at its first advance,
      // because fmod by zero gives NaN.
      if (loop && duration > 0) {
        _time = std::fmod(_time, duration);
      } else {
        // The cycle is over: the last particle was emitted when it ended.
        _particleAge = _time - duration;
        // For example, with duration 5 and _time at 5.2, the last particle is already 0.2 s old,
        // so the fade does not depend on frame length.
        _emitting = false;
        _time = 0;
      }
    }
    // A system that finished its cycle just above falls through to the lifetime check, so one long
    // frame can end both emission and particles.
    if (_emitting) return;
  } else if (_hasParticles) {
    _particleAge += dt;
  }
  if (_hasParticles && _particleAge >= startLifetime) _hasParticles = false;
}

void ParticleSystem::OnEnable() {
  // Starts this system alone; a child system follows its own playOnAwake when it is enabled.
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  // An inactive system shows nothing: its particles go with it.
  _emitting = false;
  _hasParticles = false;
  _time = 0;
}

void ParticleSystem::OnAttached() { Systems().Add(this); }
void ParticleSystem::OnDetached() { Systems().Remove(this); }

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  // Play, Stop and Clear are overloaded, so the casts below pick the no-argument forms, which
  // include the children.
  t.Base<Behaviour>()
      .Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
      .ReadOnly("isPlaying", &ParticleSystem::isPlaying)
      .ReadOnly("isEmitting", &ParticleSystem::isEmitting)
      .Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play))
      .Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop))
      .Method("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
}

}  // namespace engine
