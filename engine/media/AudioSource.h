#pragma once
// A sound player on an object: one clip (by name) with volume, pitch and looping. Headless runs
// make no sound; what matters is when a clip plays and for how long. Every Play and Stop call is
// traced as ev "audio" {source (object path), clip, op}.
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

class AudioSource : public Behaviour {
 public:
  /// Clip name; empty means no clip.
  std::string clip;
  /// Clip length in seconds (data: there are no sound files headless).
  float clipLength = 1;
  /// 0..1.
  float volume = 1;
  /// Playback rate; a clip lasts clipLength / |pitch| seconds. 0 holds playback still.
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  /// Plays the clip whenever the source becomes enabled on an active object.
  bool playOnAwake = true;

  /// Plays the clip from its start. A disabled source or inactive object refuses with a warning.
  void Play();
  /// Stops playback and rewinds.
  void Stop();
  /// True from Play until the clip's end (never ends while looping) or Stop. Stays true while
  /// the listener is paused.
  bool isPlaying() const { return _playing; }
  /// Seconds into the clip.
  float time() const { return _time; }

  /// Advances playback by `seconds` of unscaled time (the engine calls it once per frame).
  void Advance(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<AudioSource>& t);

 protected:
  void OnAttached() override;
  void OnDetached() override;

 private:
  void TraceOp(const char* op) const;
  bool _playing = false;
  float _time = 0;
};

}  // namespace engine
