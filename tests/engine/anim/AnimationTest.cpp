/*
 * Plays named clips on an Animation component frame by frame and checks when they start, stop and
 * loop. The fixture fills in an inactive object and activates it with automatic playback off, so a
 * test begins with nothing playing. The last test builds its own object to cover playback that
 * begins with activation.
 */
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class AnimationTest : public camp::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* scissor = GameObject::Create("Scissor");
    scissor->SetActive(false);
    anim = scissor->AddComponent<Animation>();
    anim->clip = "ScissorAnim";
    anim->playAutomatically = false;
    anim->clips = {{"ScissorAnim", 0.5f, false}, {"Spin", 1.0f, true}};
    scissor->SetActive(true);
  }
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, ClipPlaysForItsLengthDividedBySpeed) {
  anim->GetState("ScissorAnim")->speed = 2;
  ASSERT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("ScissorAnim"));
  Frames(14);  // 14/60 s × 2 < 0.5 s of clip
  EXPECT_TRUE(anim->isPlaying());
  // Frame 15 lands exactly on 15/60 × 2 = 0.5 s; going on to 16 keeps the check clear of rounding.
  Frames(2);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, PlayingAnotherClipStopsTheFirstAndLoopsGoOn) {
  anim->Play("ScissorAnim");
  Frames(3);
  anim->Play("Spin");
  EXPECT_FALSE(anim->IsPlaying("ScissorAnim"));
  // 180 frames are 3 s, three rounds of the 1 s loop.
  Frames(180);
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(anim->GetState("Spin")->time, 0.0f);
}

TEST_F(AnimationTest, UnknownClipIsAWarningAndPlaysNothing) {
  camp::test::LogCapture log;
  EXPECT_FALSE(anim->Play("Cut"));
  EXPECT_EQ(anim->GetState("Cut"), nullptr);
  EXPECT_FALSE(anim->isPlaying());
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].first, LogLevel::Warning);
  EXPECT_TRUE(log.Contains("there is no clip named 'Cut'"));
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipOnActivation) {
  GameObject* go = GameObject::Create("Fan");
  // playAutomatically keeps its default here, which the check after activation shows to be on.
  go->SetActive(false);
  auto* a = go->AddComponent<Animation>();
  a->clip = "Spin";
  a->clips = {{"Spin", 1.0f, true}};
  go->SetActive(true);
  EXPECT_TRUE(a->IsPlaying("Spin"));
  go->SetActive(false);
  EXPECT_FALSE(a->isPlaying());
}

}  // namespace
