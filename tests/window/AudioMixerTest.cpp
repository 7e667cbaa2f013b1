// Synthesised sounds mixed into a buffer, with no device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/window/AudioMixer.h"
#include "app/window/SoundSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/core/LoadContext.h"
#include "support/EngineFixture.h"

namespace {

using app::window::AudioMixer;
using app::window::SoundTable;

// Table, buffers and measurements share this sample rate; with different rates the measured
// seconds would no longer match a clip's own length.
constexpr int kRate = 44100;

struct Loudness {
  double seconds = 0;  // up to the last audible sample
  double rms = 0;      // over that span
  float peak = 0;
};

// Takes two passes, because the rms must cover only the audible span: the first finds the peak and
// the end of the last sample above 1e-3, the second sums squares up to there. Trailing silence
// therefore doesn't lower the loudness. If index 22049 is the last audible one, `last` is 22050
// and the length 0.5 s. An empty or silent buffer gives zeros without dividing by zero.
Loudness Measure(const std::vector<float>& s) {
  Loudness l;
  std::size_t last = 0;
  double sum = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) > 1e-3f) last = i + 1;
    l.peak = std::max(l.peak, std::abs(s[i]));
  }
  for (std::size_t i = 0; i < last; ++i) sum += double(s[i]) * s[i];
  l.seconds = double(last) / kRate;
  l.rms = last ? std::sqrt(sum / double(last)) : 0;
  return l;
}

class AudioMixerTest : public camp::test::EngineTest {
 protected:
  // Turns playOnAwake off so that the sound starts at the test's own Play() and not when a frame
  // first runs.
  engine::AudioSource* Source(const char* clip) {
    engine::GameObject* go = engine::GameObject::Create(clip);
    auto* s = go->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    return s;
  }
  // One engine frame, then the mixer follows the sources as the window does.
  static void Frame(AudioMixer& mixer) {
    Frames(1);
    mixer.Sync(engine::Time::unscaledDeltaTime());
  }
  // Mixes the next stretch as one sample per instant, so 1.0 s is 44100 floats. Calls on the same
  // mixer follow on from each other, which lets a test check what is heard after an earlier
  // stretch.
  std::vector<float> Mix(AudioMixer& mixer, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    mixer.Mix(out.data(), out.size());
    return out;
  }
  SoundTable table = SoundTable::Load(kRate);
};

TEST_F(AudioMixerTest, CoinChimeHasItsLengthAndLoudnessAndPlaysOnce) {
  const app::window::SynthClip* chime = table.ClipFor("Coin");
  ASSERT_NE(chime, nullptr);
  EXPECT_EQ(chime->name, "Money");
  engine::AudioSource* coin = Source("Coin");
  AudioMixer mixer(table);
  coin->Play();
  Frame(mixer);
  const Loudness l = Measure(Mix(mixer, 1.0));
  EXPECT_NEAR(l.seconds, chime->seconds(), 0.02);
  EXPECT_GT(l.seconds, 0.2);
  EXPECT_GT(l.rms, 0.05);
  EXPECT_LE(l.peak, 1.0f);
  // The source still counts as playing (its data length is 1 s), but the chime is not heard twice.
  ASSERT_TRUE(coin->isPlaying());
  // Syncs again while the source still reports playing: the mixer has to remember that this play
  // was already heard. The rms is exactly 0 only when no sample passes the audible threshold.
  Frame(mixer);
  EXPECT_EQ(Measure(Mix(mixer, 0.5)).rms, 0);
}

TEST_F(AudioMixerTest, PausedListenerMixesNothingAndTheSoundWaits) {
  engine::AudioSource* coin = Source("Coin");
  AudioMixer mixer(table);
  coin->Play();
  // The pause is set before the mixer first sees the source, and half a second is mixed under it.
  // The full chime length measured afterwards shows that the paused stretch used up none of the
  // sound.
  engine::AudioListener::SetPause(true);
  Frame(mixer);
  for (float v : Mix(mixer, 0.5)) ASSERT_EQ(v, 0.0f);
  engine::AudioListener::SetPause(false);
  Frame(mixer);
  EXPECT_NEAR(Measure(Mix(mixer, 1.0)).seconds, table.ClipFor("Coin")->seconds(), 0.02);
}

TEST_F(AudioMixerTest, SourceSettingsShapeTheVoice) {
  const double chime = table.ClipFor("Coin")->seconds();
  struct Case {
    float pitch, volume;
    bool mute, loop;
    // An rmsScale of 0 or less skips the loudness comparison: doubled pitch and looping change the
    // waveform or span being averaged, and the muted case is already settled by its expected
    // length of 0.
    double seconds, rmsScale;
  } cases[] = {{1, 1, false, false, chime, 1},      {2, 1, false, false, chime / 2, -1},
               {1, 0.25f, false, false, chime, 0.25}, {1, 1, true, false, 0, 0},
               {1, 1, false, true, 1.0, -1}};  // a loop fills the whole buffer
  double fullRms = 0;
  for (const Case& c : cases) {
    engine::AudioSource* s = Source("Coin");
    s->pitch = c.pitch;
    s->volume = c.volume;
    s->mute = c.mute;
    s->loop = c.loop;
    AudioMixer mixer(table);
    s->Play();
    Frame(mixer);
    const Loudness l = Measure(Mix(mixer, 1.0));
    EXPECT_NEAR(l.seconds, c.seconds, 0.02) << "pitch " << c.pitch << " loop " << c.loop;
    // The plain case has to stay first, since its loudness is the reference for the later ones: at
    // volume 0.25 the rms must be a quarter of it, give or take 2% of the full value.
    if (&c == &cases[0]) fullRms = l.rms;
    if (c.rmsScale > 0) {
      EXPECT_NEAR(l.rms, fullRms * c.rmsScale, fullRms * 0.02);
    }
    // The voice is dropped at the Sync after the stop, hence the extra frame. Stopping also keeps
    // this source from sounding in the next case's mixer, as it stays in the world.
    s->Stop();
    Frame(mixer);
    EXPECT_EQ(mixer.voiceCount(), 0u);
  }
}

TEST(SoundTable, ClipNamesFindTheirSoundByNameAliasOrFallback) {
  const SoundTable table = SoundTable::Load(8000);
  struct Case {
    const char* clip;
    const char* sound;
  } cases[] = {{"money", "Money"}, {"Clip_Collected", "Money"}, {"WaterSplash", "WaterSplash"},
               {"snake_hiss", "Hiss"}, {"Victory", "Win"}, {"RedHitEffect", "Hit"}, {"Mystery", "Blip"}};
  // The last case matches no sound or alias and must still get one, so the result is dereferenced
  // without a null check.
  for (const Case& c : cases) EXPECT_EQ(table.ClipFor(c.clip)->name, c.sound) << c.clip;
}

TEST(SoundTable, RefusedTablesNameTheFileAndPath) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"clips": []})", "t.json: clips: expected a list of sounds"},
      {R"({"clips": [{"name": "A", "parts": [{"wave": "hum"}]}]})", "t.json: clips[0].parts[0].wave: expected one of sine"},
      {R"({"clips": [{"name": "A", "parts": [{"gain": 3}]}]})", "t.json: clips[0].parts[0].gain: expected"},
      {R"({"clips": [{"name": "A", "parts": [{"pitch": 3}]}]})", "t.json: clips[0].parts[0]: unknown key 'pitch'"},
      {R"({"fallback": "B", "clips": [{"name": "A", "parts": [{}]}]})", "t.json: fallback: no sound named 'B'"}};
  for (const Case& c : cases) {
    try {
      // Reaching the line after Read means the bad table was accepted. The expected messages are
      // matched as substrings, so some of them give only the beginning of the text.
      SoundTable::Read(engine::ParseJson(c.json, "t.json"), "t.json", 8000);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
