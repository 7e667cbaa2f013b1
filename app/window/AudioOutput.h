#pragma once
// The sound device: mono float samples queued from the main thread each drawn frame, kept a few
// hundredths of a second ahead of playback (no audio callback thread of ours).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app::window {

class AudioMixer;

class AudioOutput {
 public:
  /// Opens the default device; null with a one-line reason when there is none (the game then
  /// plays silently).
  static std::unique_ptr<AudioOutput> Open(int sampleRate, std::string* error);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// Mixes and queues what keeps the device fed until the next frame.
  void Pump(AudioMixer& mixer);

 private:
  AudioOutput() = default;
  std::uint32_t _device = 0;
  int _sampleRate = 44100;
  std::vector<float> _buffer;
};

}  // namespace app::window
