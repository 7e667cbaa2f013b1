/*
 * Builds the defeat screen as one timed sequence. Start puts the elements away; ShowPanel then
 * queues pauses and callbacks, and the callbacks hand the motion to the shared panel steps. Those
 * motions run beside the sequence instead of inside it, so the pauses alone fix when each piece
 * starts.
 */
#include "game/rewards/DefeatPanel.h"

#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/Manager.h"
#include "game/core/SoundConstants.h"
#include "game/rewards/ResultPanelSteps.h"

namespace game {
namespace {
constexpr float kGrowSeconds = 0.5f;
// Start scale of the frame: it appears at five times its size and shrinks to 1, while the leaf and
// the button start from 0.
constexpr float kFrameScale = 5;
}  // namespace

void DefeatPanel::Start() {
  panel::Hide({background.Get(), leaf.Get(), crown.Get(), frame.Get(), glow.Get(), continueButton.Get()});
  panel::Hide(trumpets);
}

void DefeatPanel::ShowPanel() {
  // An interval counts from the previous callback, not from the end of its motion: the leaf starts
  // at 3.1 s and grows until 3.6 s, while the crown already drops at 3.4 s.
  engine::Tweens::CreateSequence()
      .SetTarget(this)
      .AppendInterval(2)
      .AppendCallback([this] {
        if (engine::GameObject* bg = background.Get()) bg->SetActive(true);
        if (AudioManager* audio = Manager::AudioManager()) audio->Play(SoundConstants::Clip_Lose);
      })
      .AppendInterval(0.3f)
      .AppendCallback([this] { panel::Grow(frame.Get(), kFrameScale, kGrowSeconds, engine::Ease::OutBack); })
      .AppendInterval(0.5f)
      .AppendCallback([this] { StartCoroutine(panel::PopTrumpets(trumpets)); })
      .AppendInterval(0.3f)
      .AppendCallback([this] { panel::Grow(leaf.Get(), 0, kGrowSeconds); })
      .AppendInterval(0.3f)
      .AppendCallback([this] { panel::Drop(crown.Get(), glow.Get()); })
      .AppendInterval(0.5f)
      .AppendCallback([this] { panel::Grow(continueButton.Get(), 0, kGrowSeconds, engine::Ease::OutBack); });
}

void DefeatPanel::Reflect(engine::TypeBuilder<DefeatPanel>& t) {
  t.Base<CachedBehaviour>()
      .Field("background", &DefeatPanel::background)
      .Field("leaf", &DefeatPanel::leaf)
      .Field("crown", &DefeatPanel::crown)
      .Field("frame", &DefeatPanel::frame)
      .Field("glow", &DefeatPanel::glow)
      .Field("continueButton", &DefeatPanel::continueButton)
      .Field("trumpets", &DefeatPanel::trumpets)
      .Method("ShowPanel", &DefeatPanel::ShowPanel);
}

namespace {
const bool kRegistered = engine::RegisterType<DefeatPanel>("DefeatPanel");
}

}  // namespace game
