/*
 * Models clip playback as a clock rather than sound: Play and Stop set a playing flag and a
 * position, and a frame hook moves the position of attached sources forward by unscaled time.
 * Sources join the live list on attach and leave it on detach. Disabling a source clears the
 * playing flag, so the hook needs no enabled check of its own.
 */
#include "engine/media/AudioSource.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/media/AudioListener.h"
#include "engine/core/LiveList.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

LiveList<AudioSource>& Sources() {
  static LiveList<AudioSource> sources;
  return sources;
}

// Audio runs on real time: the game's time scale does not slow it, the listener pause holds it.
const bool kHooked = Runtime::AddHook(FramePhase::Tweens, -40, [] {
  if (AudioListener::pause()) return;
  const float dt = Time::unscaledDeltaTime();
  Sources().ForEach([dt](AudioSource& s) { s.Advance(dt); });
});

const bool kRegistered = RegisterType<AudioSource>("AudioSource");

}  // namespace

void AudioSource::TraceOp(const char* op) const {
  Trace::Line("audio").Path("source", transform()).Text("clip", clip).Text("op", op);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source ('" + transform().GetPath() + "')");
    return;
  }
  // Traced before the clip is looked at, so Play with an empty clip still leaves a line although
  // nothing starts.
  TraceOp("play");
  _time = 0;
  _playing = !clip.empty();
}

void AudioSource::Stop() {
  TraceOp("stop");
  _playing = false;
  _time = 0;
}

void AudioSource::Advance(float seconds) {
  if (!_playing) return;
  // The sign of pitch is dropped: at pitch -2, half a second moves the position forward by 1
  // second.
  _time += seconds * std::abs(pitch);
  if (_time < clipLength) return;
  if (loop && clipLength > 0) {
    // Keeps the overshoot so loops do not drift: with a 2 s clip, 2.3 becomes 0.3. The clipLength
    // > 0 test guards this call, since fmod by zero gives NaN.
    _time = std::fmod(_time, clipLength);
  } else {
    _playing = false;
    _time = 0;
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
  // Resets the fields directly instead of calling Stop, so disabling writes no trace line.
  _playing = false;
  _time = 0;
}

void AudioSource::OnAttached() { Sources().Add(this); }
void AudioSource::OnDetached() { Sources().Remove(this); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Base<Behaviour>()
      .Field("clip", &AudioSource::clip)
      .Field("clipLength", &AudioSource::clipLength)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .ReadOnly("isPlaying", &AudioSource::isPlaying)
      .ReadOnly("time", &AudioSource::time)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

}  // namespace engine
