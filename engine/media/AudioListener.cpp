/*
 * Keeps the pause flag and master volume in one per-run state object, so the static calls need no
 * listener instance; the audio source update polls the pause flag before it advances anything.
 */
#include "engine/media/AudioListener.h"

#include <algorithm>

#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

struct ListenerState {
  bool paused = false;
  float volume = 1;
};

ListenerState& State() { return Statics::RunState<ListenerState>(); }

const bool kRegistered = RegisterType<AudioListener>("AudioListener");

}  // namespace

void AudioListener::SetPause(bool paused) {
  // Setting the current value again returns before the trace, so repeated calls leave no extra
  // lines.
  if (State().paused == paused) return;
  State().paused = paused;
  Trace::Line("listener").Bool("pause", paused);
}

bool AudioListener::pause() { return State().paused; }
// Out-of-range values go to the nearest end: 1.5 is stored as 1 and -0.2 as 0.
void AudioListener::SetVolume(float v) { State().volume = std::clamp(v, 0.0f, 1.0f); }
float AudioListener::volume() { return State().volume; }

void AudioListener::Reflect(TypeBuilder<AudioListener>& t) { t.Base<Behaviour>(); }

}  // namespace engine
