/*
 * Plays the win reveal as one tween sequence that starts further tweens and a coroutine. Start
 * puts the pieces out of sight, and ShowPanel then queues callbacks that bring them back at fixed
 * offsets. The callbacks only launch animations, so the intervals count from launch to launch and
 * neighbouring animations may overlap. The sun-shine has its own chain, in which the end of its
 * growth starts the spin.
 */
#include "game/rewards/VictoryPanel.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/Manager.h"
#include "game/core/SoundConstants.h"
#include "game/rewards/ResultPanelSteps.h"

namespace game {
namespace {
constexpr float kGrowSeconds = 0.5f;
// Passed to panel::Grow as the scale the frame starts from; the leaf and the button pass 0 there
// and so grow from nothing.
constexpr float kFrameScale = 5;
constexpr float kSpinDegrees = -90;
constexpr float kSpinSeconds = 2;
}  // namespace

void VictoryPanel::Start() {
  panel::Hide({sunShine.Get(), leaf.Get(), crown.Get(), frame.Get(), glow.Get(), continueButton.Get()});
  panel::Hide(trumpets);
}

void VictoryPanel::ShowPanel() {
  // The sound is optional: without an audio manager the timeline still runs.
  if (AudioManager* audio = Manager::AudioManager()) audio->Play(SoundConstants::Clip_Win);
  // Each interval is added to those before it: 0.5 + 0.3 + 0.3 + 0.5 gives the button's 1.6 s.
  // Changing one shifts every later step.
  engine::Tweens::CreateSequence()
      .SetTarget(this)
      .AppendCallback([this] { panel::Grow(frame.Get(), kFrameScale, kGrowSeconds, engine::Ease::OutBack); })
      .AppendInterval(0.5f)
      .AppendCallback([this] { StartCoroutine(panel::PopTrumpets(trumpets)); })
      .AppendInterval(0.3f)
      .AppendCallback([this] { panel::Grow(leaf.Get(), 0, kGrowSeconds); })
      .AppendInterval(0.3f)
      .AppendCallback([this] {
        panel::Drop(crown.Get(), glow.Get());
        ShowSunShine();
      })
      .AppendInterval(0.5f)
      .AppendCallback([this] { panel::Grow(continueButton.Get(), 0, kGrowSeconds, engine::Ease::OutBack); });
}

void VictoryPanel::ShowSunShine() {
  engine::GameObject* sun = sunShine.Get();
  if (!sun) return;
  // The completion callback runs half a second later, when the object may be gone, so it captures
  // a Ref and asks it again instead of keeping the raw pointer.
  engine::Ref<engine::GameObject> ref(sun);
  sun->SetActive(true);
  sun->transform().SetLocalScale(engine::Vector3(0));
  engine::Tweens::Scale(&sun->transform(), engine::Vector3(1), kGrowSeconds).OnComplete([ref] {
    // Each loop adds another -90 degrees over 2 s to the angle already reached, so a full turn
    // takes four loops, or 8 s. The spin starts only here, after the scale tween has finished.
    if (engine::GameObject* s = ref.Get())
      engine::Tweens::LocalRotate(&s->transform(), {0, 0, kSpinDegrees}, kSpinSeconds, engine::RotateMode::LocalAxisAdd)
          .SetLoops(-1, engine::LoopType::Incremental);
  });
}

void VictoryPanel::Reflect(engine::TypeBuilder<VictoryPanel>& t) {
  t.Base<CachedBehaviour>()
      .Field("sunShine", &VictoryPanel::sunShine)
      .Field("leaf", &VictoryPanel::leaf)
      .Field("crown", &VictoryPanel::crown)
      .Field("frame", &VictoryPanel::frame)
      .Field("glow", &VictoryPanel::glow)
      .Field("continueButton", &VictoryPanel::continueButton)
      .Field("trumpets", &VictoryPanel::trumpets)
      .Method("ShowPanel", &VictoryPanel::ShowPanel);
}

namespace {
const bool kRegistered = engine::RegisterType<VictoryPanel>("VictoryPanel");
}

}  // namespace game
