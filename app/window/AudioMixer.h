#pragma once
// Plays the scene's audio sources as synthesised sounds: after each frame Sync() follows the
// sources (a source that starts or restarts gets a voice, one that stops loses it; volume, pitch,
// looping and mute as the source says), and Mix() writes the next samples. While the listener is
// paused (the game's sound switch) nothing is mixed and the voices hold their place. No device:
// the caller sends the samples where it wants (SDL audio, a test's buffer).
#include <cstdint>
#include <vector>

#include "app/window/SoundSynth.h"
#include "engine/core/Object.h"

namespace app::window {

class AudioMixer {
 public:
  /// `table` is borrowed and must outlive the mixer.
  explicit AudioMixer(const SoundTable& table) : _table(table) {}

  /// Follows the scene's sources; call once after each frame with that frame's unscaled seconds.
  void Sync(float unscaledDelta);
  /// Writes `count` mono samples (-1..1) at the table's sample rate into `out`.
  void Mix(float* out, std::size_t count);
  /// Sources followed (a one-shot voice that ended counts until its source stops).
  std::size_t voiceCount() const { return _voices.size(); }

 private:
  struct Voice {
    engine::ObjectId source;
    const SynthClip* clip = nullptr;
    double position = 0;  // samples into the clip
    float gain = 1, rate = 1;
    bool loop = false;
    float lastTime = 0;  // the source's playback time at the last sync
  };
  const SoundTable& _table;
  std::vector<Voice> _voices;
};

}  // namespace app::window
