#pragma once
// A particle effect on an object. Headless runs draw nothing; the system models what the game
// can observe: whether it is emitting, whether live particles remain, and when that ends. Play,
// Stop and Clear are traced as ev "particles" {object (path), op}, one line per system reached
// (with children: the object's own system first, then its descendants', depth first).
#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem : public Behaviour {
 public:
  /// Seconds of one emission cycle.
  float duration = 5;
  /// Emits cycle after cycle until stopped.
  bool loop = true;
  /// Seconds a particle lives after it is emitted.
  float startLifetime = 5;
  /// Plays whenever its object becomes active.
  bool playOnAwake = true;
  /// Playback speed (scaled game time × simulationSpeed).
  float simulationSpeed = 1;

  /// Starts emitting (from the start of the cycle unless already emitting); the no-argument
  /// forms reach the children too.
  void Play() { Play(true); }
  void Play(bool withChildren);
  /// Stops emitting; StopEmitting lets live particles finish, StopEmittingAndClear removes them.
  void Stop() { Stop(true); }
  void Stop(bool withChildren, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  /// Removes the live particles; emission goes on if it was on.
  void Clear() { Clear(true); }
  void Clear(bool withChildren);

  /// Emitting, or live particles remain.
  bool isPlaying() const;
  bool isEmitting() const { return _emitting; }
  /// Live particles remain (they die startLifetime seconds after the last emission).
  bool IsAlive() const;
  /// Seconds into the current cycle.
  float time() const { return _time; }

  /// Advances the simulation by `seconds` of scaled game time (the engine calls it every frame).
  void Advance(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<ParticleSystem>& t);

 protected:
  void OnAttached() override;
  void OnDetached() override;

 private:
  template <class Fn> void ForTree(bool withChildren, Fn&& fn);
  void TraceOp(const char* op) const;
  void PlaySelf();
  void StopSelf(ParticleSystemStopBehavior behavior);
  void ClearSelf();
  bool _emitting = false;
  bool _hasParticles = false;
  float _time = 0;          // into the cycle
  float _particleAge = 0;   // seconds since the last emission, while particles live
};

}  // namespace engine
