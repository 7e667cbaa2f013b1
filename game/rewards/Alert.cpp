/*
 * Plays one message as a timed sequence of hold, rise with fade, and hand-back. Awake records the
 * resting place and the components, and each DoAnimation restores that state before building a new
 * sequence. A missing canvas group or text is logged once in Awake and then skipped, so the rest
 * of the animation still runs.
 */
#include "game/rewards/Alert.h"

#include "engine/core/Log.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/rewards/AlertManager.h"

namespace game {

void Alert::Awake() {
  CachedBehaviour::Awake();
  // Must be read before the first animation moves the object, because each later message starts
  // from this value.
  _startPos = transform().localPosition();
  _cg = GetComponent<engine::CanvasGroup>();
  _alertText = GetComponentInChildren<engine::Text>(true);
  if (!_cg) engine::Debug::LogError("Alert '" + gameObject().name + "' has no CanvasGroup: it will not fade");
  if (!_alertText) engine::Debug::LogError("Alert '" + gameObject().name + "' has no Text among its children: it shows no message");
}

void Alert::SetOwner(AlertManager* owner) { _owner = owner; }

void Alert::DoAnimation(const std::string& message, float lifeTime, float delay) {
  _lifeTime = lifeTime;
  _delay = delay;
  if (engine::Text* text = _alertText.Get()) text->text = message;
  // The reset has to come before StartAnimation, which measures the end height from the current
  // position; otherwise each reuse would begin 100 units higher.
  transform().SetLocalPosition(_startPos);
  if (engine::CanvasGroup* cg = _cg.Get()) cg->SetAlpha(1);
  StartAnimation();
}

void Alert::StartAnimation() {
  // Ends an earlier run, so that two sequences never move the same alert.
  _animation.Kill();
  gameObject().SetActive(true);
  const float endY = transform().position().y + 100;
  engine::Sequence seq = engine::Tweens::CreateSequence().SetTarget(this);
  seq.AppendInterval(_delay).Append(engine::Tweens::MoveY(&transform(), endY, _lifeTime));
  // The fade joins the move, not the hold: with a delay of 0.5 and a life time of 1, it runs from
  // 0.5 s to 1.5 s.
  if (engine::CanvasGroup* cg = _cg.Get()) seq.Join(engine::GraphicTweens::Fade(cg, 0, _lifeTime));
  seq.AppendCallback([this] {
    // The sequence's target is this alert, so it never outlives it.
    if (AlertManager* manager = _owner.Get()) manager->Release(this);
    else gameObject().SetActive(false);
  });
  _animation = seq;
}

void Alert::Reflect(engine::TypeBuilder<Alert>& t) {
  t.Base<CachedBehaviour>()
      .RuntimeField("_lifeTime", &Alert::_lifeTime)
      .RuntimeField("_delay", &Alert::_delay)
      .RuntimeField("_startPos", &Alert::_startPos);
}

namespace {
const bool kRegistered = engine::RegisterType<Alert>("Alert");
}

}  // namespace game
