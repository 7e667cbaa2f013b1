/*
 * Takes a parent effect and its child through play, stop, clear and deactivation, and checks their
 * state and trace lines. Emission ends on a stop or at the end of the duration, while isPlaying
 * holds until the live particles are gone too. At 60 frames per second the parent emits for 60
 * frames and its particles live for 30.
 */
#include "engine/core/GameObject.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/TraceCapture.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ParticleSystemTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fx = Make("Splash", nullptr);
    child = Make("Drops", fx);
    fx->duration = 1;
    fx->startLifetime = 0.5f;
  }
  static ParticleSystem* Make(const char* name, ParticleSystem* parent) {
    GameObject* go = GameObject::Create(name);
    // The object stays off until playOnAwake is cleared; otherwise the system could start while it
    // is being set up.
    go->SetActive(false);
    if (parent) go->transform().SetParent(&parent->transform());
    auto* p = go->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    go->SetActive(true);
    return p;
  }
  ParticleSystem* fx = nullptr;
  ParticleSystem* child = nullptr;
};

TEST_F(ParticleSystemTest, OperationsReachChildrenOnlyWhenAskedAndAreTraced) {
  camp::test::TraceCapture trace;
  fx->Play();
  fx->Stop(false);
  fx->Clear(true);
  const std::vector<Json> expected = {
      {{"object", "Splash"}, {"op", "play"}},       {{"object", "Splash/Drops"}, {"op", "play"}},
      {{"object", "Splash"}, {"op", "stop"}},       {{"object", "Splash"}, {"op", "clear"}},
      {{"object", "Splash/Drops"}, {"op", "clear"}},
  };
  EXPECT_EQ(trace.Of("particles"), expected);
  EXPECT_FALSE(fx->isPlaying());  // stopped, then its particles cleared
  EXPECT_TRUE(child->isPlaying());  // still emitting: clearing takes only the live particles
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishUnlessCleared) {
  fx->loop = true;
  fx->Play(false);
  // 120 frames are twice the duration, so it still emits because of the loop.
  Frames(120);
  EXPECT_TRUE(fx->isEmitting());
  fx->Stop(false, ParticleSystemStopBehavior::StopEmitting);
  EXPECT_TRUE(fx->isPlaying());  // live particles remain for their lifetime
  // The last particles live 30 frames after the stop: some remain after 29 and none after 31.
  Frames(29);
  EXPECT_TRUE(fx->isPlaying());
  Frames(2);
  EXPECT_FALSE(fx->isPlaying());

  fx->Play(false);
  fx->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleSystemTest, OneShotEndsAfterDurationAndLifetime) {
  fx->loop = false;
  fx->Play(false);
  // Emission covers 60 frames, so it runs at 59 and is over at 61. Particles born at the end last
  // until about frame 90, and the final check is at 91.
  Frames(59);
  EXPECT_TRUE(fx->isEmitting());
  Frames(2);
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isPlaying());
  Frames(30);
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleSystemTest, DeactivationRemovesParticlesAndPlayOnAwakeRestarts) {
  fx->playOnAwake = true;
  fx->Play(false);
  fx->gameObject().SetActive(false);
  EXPECT_FALSE(fx->isPlaying());
  // Make has switched this object on once before, so play on awake applies to a later activation
  // as well.
  fx->gameObject().SetActive(true);
  EXPECT_TRUE(fx->isEmitting());
}

}  // namespace
