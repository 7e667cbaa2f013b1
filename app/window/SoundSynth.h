#pragma once
// Sounds made at start-up from a small table (assets/audio/sounds.json): we have no recorded
// clips, so each clip name the scene uses is synthesised from tones and noise with an envelope
// and a pitch slide. See docs/window.md for the table's format.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace app::window {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// One tone or noise burst of a sound.
struct SoundPart {
  Wave wave = Wave::Sine;
  /// Hz at the part's start and end (an exponential slide between them).
  float from = 440, to = 440;
  /// Seconds from the sound's start, and length in seconds.
  float start = 0, length = 0.2f;
  /// Seconds of the linear rise; seconds of the exponential fall's time constant (0: none).
  float attack = 0.005f, decay = 0;
  /// Peak level 0..1.
  float gain = 0.5f;
};

struct SoundRecipe {
  std::string name;
  /// Words that pick this sound for a clip whose name contains them (ignoring case).
  std::vector<std::string> aliases;
  std::vector<SoundPart> parts;
};

/// Mono samples of `recipe` at `sampleRate`, as long as its longest part.
std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate);

struct SynthClip {
  std::string name;
  std::vector<float> samples;  ///< mono, at the table's sample rate
  float seconds() const;
  int sampleRate = 44100;
};

class SoundTable {
 public:
  /// Reads and synthesises the table; throws engine::LoadError naming the file and JSON path.
  static SoundTable Read(const engine::Json& table, const std::string& file, int sampleRate = 44100);
  /// The table file under the assets folder ("audio/sounds.json").
  static SoundTable Load(int sampleRate = 44100);

  /// The sound for a clip name: the recipe of that name (ignoring case), else the first whose
  /// alias the clip name contains, else the table's fallback. Never null once read.
  const SynthClip* ClipFor(std::string_view clipName) const;
  const std::vector<SynthClip>& clips() const { return _clips; }

 private:
  std::vector<SynthClip> _clips;
  std::vector<std::vector<std::string>> _aliases;
  std::size_t _fallback = 0;
};

}  // namespace app::window
