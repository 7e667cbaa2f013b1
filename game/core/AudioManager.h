#pragma once
// All sound effects: a caller names a sound by its SoundConstants id, the manager plays or stops
// the audio source at that position of its scene-set list.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioSource.h"
#include "engine/reflect/Reflect.h"

namespace game {

class AudioManager : public engine::Behaviour {
 public:
  /// Position i holds the source for sound id i (scene setting, 12 entries).
  std::vector<engine::Ref<engine::AudioSource>> sounds;

  /// Plays the source of `id`; ids beyond the list do nothing.
  void Play(std::uint8_t id);
  /// Stops the source of `id`; ids beyond the list do nothing.
  void Stop(std::uint8_t id);

  static void Reflect(engine::TypeBuilder<AudioManager>& t);

 private:
  engine::AudioSource* Source(std::uint8_t id, const char* operation);
};

}  // namespace game
