/*
 * Finds what stands in the way and leaves the fading to AutoTransparent. Each Update casts from
 * this object's position towards the target, skips hits without a renderer on the collider's own
 * object, and flags the rest for this frame. Nothing is remembered about earlier hits: an object
 * that is no longer hit is simply not flagged, and its AutoTransparent fades back by itself.
 */
#include "game/visibility/ClearSight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/media/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/Extentions.h"
#include "game/visibility/AutoTransparent.h"

namespace game {

void ClearSight::Update() {
  engine::Transform* target = _target.Get();
  if (!target) return;
  const engine::Vector3 origin = transform().position();
  const engine::Vector3 direction = Extentions::DirectionTo(origin, *target);
  // The cast length is _distanceToPlayer, not the measured distance: at 5, a target 8 units away
  // leaves the last stretch unchecked.
  for (const engine::RaycastHit& hit :
       engine::Physics::SphereCastAll(origin, radius, direction, _distanceToPlayer, _layerMask)) {
    engine::GameObject& hitObject = hit.collider->gameObject();
    if (!hitObject.GetComponent<engine::Renderer>()) continue;
    AutoTransparent* see = hitObject.GetComponent<AutoTransparent>();
    if (!see) {
      // The first hit only adds and sets up the component; ShowThisObject follows on a later hit.
      // The settings are copied just this once, so later changes here do not reach it.
      see = hitObject.AddComponent<AutoTransparent>();
      see->TransparentMaterial = _transparentMaterial;
      see->FadeInTimeout = _fadeInTimeout;
      see->FadeOutTimeout = _fadeOutTimeout;
      see->TargetTransparency = _targetTransparency;
    } else {
      see->ShowThisObject();
    }
    see->BeTransparent();
  }
}

void ClearSight::Reflect(engine::TypeBuilder<ClearSight>& t) {
  t.Base<engine::Behaviour>()
      .Field("_target", &ClearSight::_target)
      .Field("_transparentMaterial", &ClearSight::_transparentMaterial)
      .Field("_distanceToPlayer", &ClearSight::_distanceToPlayer)
      .Field("_fadeInTimeout", &ClearSight::_fadeInTimeout)
      .Field("_fadeOutTimeout", &ClearSight::_fadeOutTimeout)
      .Field("_targetTransparency", &ClearSight::_targetTransparency)
      .Field("_layerMask", &ClearSight::_layerMask)
      .Field("radius", &ClearSight::radius);
}

namespace {
const bool kRegistered = engine::RegisterType<ClearSight>("ClearSight");
const bool kReset = engine::Statics::Register([] { ClearSight::OnFloorFound.Clear(); });
}  // namespace

}  // namespace game
