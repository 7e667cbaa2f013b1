/*
 * Takes an AudioSource through playing, stopping, pausing and switching off, and checks its state
 * and the trace lines it writes. Playback is a matter of clip length and elapsed frames, at 60 per
 * second. The listener's pause is shared state that holds playback where it is.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/TraceCapture.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class AudioTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* root = GameObject::Create("Sounds");
    GameObject* go = GameObject::Create("Pop");
    go->transform().SetParent(&root->transform());
    source = go->AddComponent<AudioSource>();
    source->clip = "pop";
    source->clipLength = 0.5f;
  }
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, PlayAndStopAreTracedWithSourcePathAndClip) {
  camp::test::TraceCapture trace;
  source->Play();
  source->Stop();
  const std::vector<Json> expected = {{{"source", "Sounds/Pop"}, {"clip", "pop"}, {"op", "play"}},
                                      {{"source", "Sounds/Pop"}, {"clip", "pop"}, {"op", "stop"}}};
  EXPECT_EQ(trace.Of("audio"), expected);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlaybackEndsAfterTheClipOnRealTimeAndHoldsWhileTheListenerIsPaused) {
  Time::SetTimeScale(0);  // game time stands still; sound does not
  source->Play();
  // 0.5 s is 30 frames: after 29 it still plays, the 60 paused frames do not count, and 2 more
  // make 31, past the end.
  Frames(29);
  EXPECT_TRUE(source->isPlaying());
  AudioListener::SetPause(true);
  Frames(60);
  EXPECT_TRUE(source->isPlaying());  // paused, not ended
  AudioListener::SetPause(false);
  Frames(2);
  EXPECT_FALSE(source->isPlaying());

  source->pitch = 2;  // twice as fast: half the time
  source->Play();
  // At pitch 2 the clip lasts 0.25 s, or 15 frames, so it plays after 14 and has ended after 16.
  Frames(14);
  EXPECT_TRUE(source->isPlaying());
  Frames(2);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  Frames(300);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeAndDisabledSources) {
  camp::test::TraceCapture trace;
  GameObject* go = GameObject::Create("Music");
  // The object is off while the component is added, so the clip is already set when switching it
  // on starts playback.
  go->SetActive(false);
  auto* music = go->AddComponent<AudioSource>();
  music->clip = "theme";
  go->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(music->isPlaying());

  camp::test::LogCapture log;
  music->Play();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(log.Contains("Can not play a disabled audio source ('Music')"));
  EXPECT_EQ(trace.Of("audio").size(), 1u);  // the refused call plays nothing
}

TEST_F(AudioTest, ListenerPauseIsTracedOnChangeAndResetPerRun) {
  camp::test::TraceCapture trace;
  AudioListener::SetPause(true);
  // Repeating the current state writes no line, so three calls give two.
  AudioListener::SetPause(true);
  AudioListener::SetPause(false);
  EXPECT_EQ(trace.Of("listener"), (std::vector<Json>{{{"pause", true}}, {{"pause", false}}}));
  // Left paused on purpose of the check below: the setting belongs to no object, so a new run has
  // to clear it.
  AudioListener::SetPause(true);
  engine::Runtime::EndRun();
  engine::Runtime::BeginRun();
  EXPECT_FALSE(AudioListener::pause());
}

}  // namespace
