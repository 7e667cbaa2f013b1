/*
 * Plays and stops sounds by id. Both operations look the id up through Source and act only when it
 * yields an audio source, so a bad id never reaches the engine. The reflection tables for the
 * manager and for Sound are also set up here.
 */
#include "game/core/AudioManager.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/Sound.h"

namespace game {

engine::AudioSource* AudioManager::Source(std::uint8_t id, const char* operation) {
  // An id past the end is ignored silently, whereas an empty entry inside the list is logged
  // below; with 12 entries, id 12 is the first one ignored.
  if (id >= sounds.size()) return nullptr;
  engine::AudioSource* source = sounds[id].Get();
  if (!source) engine::Debug::LogError(fmt::format("AudioManager.{}: sound {} has no audio source", operation, id));
  return source;
}

void AudioManager::Play(std::uint8_t id) {
  if (engine::AudioSource* source = Source(id, "Play")) source->Play();
}

void AudioManager::Stop(std::uint8_t id) {
  if (engine::AudioSource* source = Source(id, "Stop")) source->Stop();
}

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& t) {
  t.Base<engine::Behaviour>()
      .Field("sounds", &AudioManager::sounds)
      .Method("Play", &AudioManager::Play)
      .Method("Stop", &AudioManager::Stop);
}

void Sound::Reflect(engine::TypeBuilder<Sound>& t) {
  t.Field("ID", &Sound::ID)
      .Field("clip", &Sound::clip)
      .Field("isAmplified", &Sound::isAmplified)
      .Field("isLoop", &Sound::isLoop)
      .Field("volume", &Sound::volume)
      .Field("pitch", &Sound::pitch)
      .Field("Source", &Sound::Source);
}

namespace {
// The && registers Sound only after AudioManager's registration has returned true.
const bool kRegistered = engine::RegisterType<AudioManager>("AudioManager") && engine::RegisterType<Sound>("Sound");
}

}  // namespace game
