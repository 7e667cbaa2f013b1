#pragma once
// The legacy single-object animation: a list of named clips (lengths as data) played one at a
// time, each with its own speed. Steps with the animators (frame step 7, hook order -50).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

/// One clip of an Animation (scene data) and its playback state.
struct AnimationState {
  std::string name;
  /// Seconds, > 0.
  float length = 1;
  bool loop = false;
  /// Playback rate (run-time; 1 when loaded).
  float speed = 1;
  /// Seconds into the clip (run-time).
  float time = 0;
  bool playing = false;

  static void Reflect(TypeBuilder<AnimationState>& t);
};

class Animation : public Behaviour {
 public:
  /// Name of the clip that Play() and playAutomatically play.
  std::string clip;
  std::vector<AnimationState> clips;
  /// Plays `clip` whenever the component becomes enabled on an active object.
  bool playAutomatically = true;

  /// Plays the default clip; false when there is none.
  bool Play();
  /// Plays the named clip and stops the others; a clip already playing goes on from where it is.
  /// False (with a warning) when there is no such clip.
  bool Play(std::string_view clipName);
  /// Stops and rewinds every clip.
  void Stop();
  void Stop(std::string_view clipName);
  bool isPlaying() const;
  bool IsPlaying(std::string_view clipName) const;
  /// The named clip's state (set its speed here); null with a warning when missing. Valid
  /// until the clip list changes.
  AnimationState* GetState(std::string_view clipName);
  AnimationState* operator[](std::string_view clipName) { return GetState(clipName); }

  /// Advances the playing clip by `deltaTime` seconds × its speed (the engine calls it).
  void Advance(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Animation>& t);

 protected:
  void OnAttached() override;
  void OnDetached() override;

 private:
  AnimationState* Find(std::string_view clipName);
  const AnimationState* Find(std::string_view clipName) const;
};

}  // namespace engine
