/*
 * Checks the sound, vibration, service lookup and animator helpers at their edges: an id past the
 * list, no controller yet, a service that is absent, an object without an animator. Objects whose
 * parts must be in place first are built with World::CreateObject and started with
 * World::Activate; the others come ready from GameObject::Create. Where silence or an exact number
 * of messages matters, a LogCapture is opened after the set-up, so that it records just the calls
 * under test.
 */
#include "engine/anim/Animator.h"
#include "engine/packages/Haptics.h"
#include "game/core/AudioManager.h"
#include "game/core/CachedAnimator.h"
#include "game/core/Manager.h"
#include "game/flow/GameController.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace game {
namespace {

class FeedbackTest : public camp::test::EngineTest {};

TEST_F(FeedbackTest, AudioIdsBeyondTheListDoNothing) {
  GameObject* go = GameObject::Create("Audio");
  auto* source = go->AddComponent<AudioSource>();
  source->clip = "pop";
  auto* audio = go->AddComponent<AudioManager>();
  audio->sounds.emplace_back(source);
  camp::test::LogCapture log;
  audio->Play(1);
  audio->Play(255);
  EXPECT_FALSE(source->isPlaying());
  audio->Play(0);
  EXPECT_TRUE(source->isPlaying());
  audio->Stop(0);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.entries.empty());
}

// Vibrate works without an instance and then falls back to a pulse. Once a controller is active
// its hapticType decides; it is set before Activate, and None leaves the count at 1.
TEST_F(FeedbackTest, VibrateBeforeAnyControllerUsesTheFirstPulseTypeThenTheControllers) {
  Haptics::SetHapticsActive(true);
  GameController::Vibrate();
  EXPECT_EQ(Haptics::pulseCount(), 1);
  GameObject* go = World::CreateObject("GC");
  static_cast<GameController*>(go->AddComponent(std::make_unique<GameController>()))->hapticType = HapticPulse::None;
  World::Activate(*go);
  GameController::Vibrate();  // None is felt as nothing
  EXPECT_EQ(Haptics::pulseCount(), 1);
}

TEST_F(FeedbackTest, ManagerPublishesItsServicesAndLeavesMissingOnesEmpty) {
  GameObject* root = World::CreateObject("Services");
  root->AddComponent(std::make_unique<Manager>());
  GameObject* child = World::CreateObject("Audio");
  child->transform().SetParent(&root->transform());
  auto* audio = child->AddComponent(std::make_unique<AudioManager>());
  World::Activate(*root);
  // No frame has run: activating the root is enough for Manager to find the audio component on its
  // child.
  EXPECT_EQ(Manager::AudioManager(), audio);
  EXPECT_EQ(Manager::PoolManager(), nullptr);
  EXPECT_EQ(Manager::PlayerController(), nullptr);
}

class Animated : public CachedAnimator {
 public:
  static void Reflect(TypeBuilder<Animated>& t) { t.Base<CachedAnimator>(); }
};
const bool kRegistered = RegisterType<Animated>("TestAnimated");

TEST_F(FeedbackTest, CachedAnimatorFindsAnAnimatorOnAChildAndReportsAMissingOne) {
  GameObject* body = World::CreateObject("Body");
  GameObject* rig = World::CreateObject("Rig");
  rig->transform().SetParent(&body->transform());
  rig->AddComponent(std::make_unique<Animator>());
  auto* withChild = static_cast<Animated*>(body->AddComponent(std::make_unique<Animated>()));
  World::Activate(*body);
  withChild->PlayAnim(Animator::StringToHash("Speed"), 1.0f);  // a missing parameter is the animator's warning

  auto* alone = GameObject::Create("Alone")->AddComponent<Animated>();
  camp::test::LogCapture log;
  alone->PlayAnim(Animator::StringToHash("IsMoving"), true);
  EXPECT_FALSE(alone->GetBool(Animator::StringToHash("IsMoving")));
  // Each of the two calls reports the missing animator, and GetBool still answers false.
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_TRUE(log.Contains("'Alone'"));
}

}  // namespace
}  // namespace game
