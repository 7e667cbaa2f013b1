#pragma once
// The ear of the scene (a component, usually on the camera) and the global audio pause. While
// paused, sources still accept Play and Stop but nothing is heard and playback time stands still.
#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

class AudioListener : public Behaviour {
 public:
  /// The global pause (default false; back to false at the start of every run). A change is
  /// traced as ev "listener" {pause}.
  static void SetPause(bool paused);
  static bool pause();
  /// Master volume 0..1 (default 1).
  static void SetVolume(float volume);
  static float volume();

  static void Reflect(TypeBuilder<AudioListener>& t);
};

}  // namespace engine
