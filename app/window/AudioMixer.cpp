/*
 * Rebuilds the voice list from the playing sources and turns it into samples. Sync refreshes each
 * voice's gain, rate and loop flag but carries its position over unchanged; Mix is what moves the
 * position forward. Both work on _voices without a lock, so they must not run at the same time.
 */
#include "app/window/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"

namespace app::window {

void AudioMixer::Sync(float unscaledDelta) {
  std::vector<Voice> next;
  const bool paused = engine::AudioListener::pause();
  for (engine::AudioSource* src : engine::World::FindObjectsOfType<engine::AudioSource>()) {
    if (!src->isPlaying() || src->clip.empty()) continue;
    auto old = std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.source == src->id(); });
    Voice v;
    // A source whose time went back (further than a loop's wrap) was played again: start over.
    const float expected = old == _voices.end() ? 0 : old->lastTime + (paused ? 0 : unscaledDelta * std::abs(src->pitch));
    // The millisecond of slack absorbs rounding. With lastTime 0.50, a 0.016 s frame and pitch 1,
    // a time of 0.516 carries on, while 0 counts as a restart.
    const bool restarted = old != _voices.end() && !src->loop && src->time() + 1e-3f < expected;
    if (old != _voices.end() && !restarted) {
      v = *old;
    } else {
      v.source = src->id();
      v.clip = _table.ClipFor(src->clip);
    }
    // Mix dereferences the clip unchecked, so a voice without one must not get into the list.
    if (!v.clip) continue;
    v.gain = src->mute ? 0 : std::clamp(src->volume, 0.0f, 1.0f);
    v.rate = std::abs(src->pitch);
    v.loop = src->loop;
    v.lastTime = src->time();
    // A one-shot voice that ended stays (silent) while its source still counts as playing, so
    // the sound is not heard twice.
    next.push_back(v);
  }
  _voices = std::move(next);
}

void AudioMixer::Mix(float* out, std::size_t count) {
  std::fill(out, out + count, 0.0f);
  if (engine::AudioListener::pause()) return;
  const float master = std::clamp(engine::AudioListener::volume(), 0.0f, 1.0f);
  for (Voice& v : _voices) {
    const std::vector<float>& s = v.clip->samples;
    const double length = static_cast<double>(s.size());
    if (s.empty()) continue;
    for (std::size_t i = 0; i < count; ++i) {
      if (v.position >= length) {
        // The position stays past the end, so later calls leave this voice silent too.
        if (!v.loop) break;
        // Keeps the overshoot so the loop stays in step: 100.5 in a 100-sample clip becomes 0.5.
        v.position = std::fmod(v.position, length);
      }
      const auto at = static_cast<std::size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      // Position 2.25 between samples 0.4 and 0.8 gives 0.5. The last sample leads into the first
      // when looping, otherwise into silence.
      const float a = s[at], b = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
      out[i] += (a + (b - a) * frac) * v.gain * master;
      v.position += v.rate;
    }
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app::window
