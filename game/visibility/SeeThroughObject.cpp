/*
 * Toggles the renderers below this object on the events of its zone. The event carries only the
 * zone, not a direction, so _isVisible decides which way to go and has to stay in step with the
 * ceiling. Renderers and materials are gathered once in Awake, so children added later are not
 * affected.
 */
#include "game/visibility/SeeThroughObject.h"

#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/visibility/ClearSight.h"

namespace game {

void SeeThroughObject::Awake() {
  CachedBehaviour::Awake();
  for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
    _myRenderers.emplace_back(r);
    for (engine::Material* m : r->materials())  // this object's own copies: shared assets stay as they are
      if (m) _allMaterials.emplace_back(m);
  }
  _isVisible = true;
  ClearSight::OnFloorFound.Subscribe(this, [this](Floor floor) { IsMyFloorInvisible(floor); });
}

void SeeThroughObject::OnDestroy() { ClearSight::OnFloorFound.Unsubscribe(this); }

void SeeThroughObject::IsMyFloorInvisible(Floor floor) {
  if (floor != myFloor) return;
  if (_isVisible) GoInvisible();
  else GoVisible();
}

// Both directions call this before starting their own fades. A switch-off left pending by
// GoInvisible would otherwise fire after GoVisible and hide the object while _isVisible says it is
// shown.
void SeeThroughObject::CancelRunning() {
  engine::Tweens::Kill(&transform());
  for (const auto& m : _allMaterials) engine::Tweens::Kill(m.Get());
  _switchOff.Kill();
}

void SeeThroughObject::GoInvisible() {
  _isVisible = false;
  CancelRunning();
  for (const auto& m : _allMaterials) engine::GraphicTweens::Fade(m.Get(), 0, DURATION);
  // Waits as long as the fade lasts, because disabling the renderers at once would cut it off.
  _switchOff = engine::Tweens::DelayedCall(DURATION, [this] { SetRenderersEnabled(false); }).SetTarget(this);
}

void SeeThroughObject::GoVisible() {
  _isVisible = true;
  // The renderers may be off from an earlier GoInvisible, and the fade back would not be seen
  // without them.
  SetRenderersEnabled(true);
  CancelRunning();
  for (const auto& m : _allMaterials) engine::GraphicTweens::Fade(m.Get(), 1, DURATION);
}

void SeeThroughObject::SetRenderersEnabled(bool enabled) {
  for (const auto& r : _myRenderers)
    if (engine::Renderer* renderer = r.Get()) renderer->SetEnabled(enabled);
}

void SeeThroughObject::Reflect(engine::TypeBuilder<SeeThroughObject>& t) {
  t.Base<CachedBehaviour>()
      .Field("myFloor", &SeeThroughObject::myFloor)
      .RuntimeField("_isVisible", &SeeThroughObject::_isVisible)
      .Method("IsMyFloorInvisible", &SeeThroughObject::IsMyFloorInvisible);
}

namespace {
const bool kRegistered = engine::RegisterType<SeeThroughObject>("SeeThroughObject");
}

}  // namespace game
