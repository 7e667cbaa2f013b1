/*
 * Opens an SDL audio device without a callback and tops up its queue from the mixer. Open hands
 * the device and its hold on the audio subsystem to the object, and the destructor gives them back
 * in reverse order. Pump measures what is still queued and mixes just the shortfall.
 */
#include "app/window/AudioOutput.h"

#include <SDL.h>

#include "app/window/AudioMixer.h"

namespace app::window {
namespace {
constexpr double kAheadSeconds = 0.07;
}

std::unique_ptr<AudioOutput> AudioOutput::Open(int sampleRate, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    if (error) *error = SDL_GetError();
    // No object exists yet whose destructor would balance the init.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<AudioOutput> out(new AudioOutput);
  out->_device = device;
  out->_sampleRate = have.freq;
  // SDL opens a device paused, so it has to be started.
  SDL_PauseAudioDevice(device, 0);
  return out;
}

AudioOutput::~AudioOutput() {
  if (_device) SDL_CloseAudioDevice(_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Pump(AudioMixer& mixer) {
  const std::size_t queued = SDL_GetQueuedAudioSize(_device) / sizeof(float);
  const auto wanted = static_cast<std::size_t>(kAheadSeconds * _sampleRate);
  // Also keeps the unsigned subtraction below from wrapping. At 44100 Hz wanted is 3087, so 2000
  // queued samples lead to 1087 new ones.
  if (queued >= wanted) return;
  _buffer.resize(wanted - queued);
  mixer.Mix(_buffer.data(), _buffer.size());
  SDL_QueueAudio(_device, _buffer.data(), static_cast<Uint32>(_buffer.size() * sizeof(float)));
}

}  // namespace app::window
