#pragma once
// One sound entry built from a clip; available for a list of sounds, not used by AudioManager.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/media/AudioSource.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct Sound {
  std::uint8_t ID = 0;
  std::string clip;  ///< clip name
  bool isAmplified = false;
  bool isLoop = false;
  float volume = 1;
  float pitch = 1;
  engine::Ref<engine::AudioSource> Source;

  static void Reflect(engine::TypeBuilder<Sound>& t);
};

}  // namespace game
