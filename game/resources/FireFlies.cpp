/*
 * Delays a caught swarm's return to the pool until its aura has played. A flight's arrival settles
 * it on the target and runs the collector's call; the release that follows runs the spawner's
 * calls and starts LastCall, which does the real return. Whether spawner's calls are waiting
 * decides between this slow path and the base release.
 */
#include "game/resources/FireFlies.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/Helper.h"

namespace game {

void FireFlies::AddCollectedAction(Action action) {
  if (action) _collectedAction.push_back(std::move(action));
}

void FireFlies::SetFliesShown(bool shown) {
  if (engine::ParticleSystem* flies = fireflies.Get()) flies->gameObject().SetActive(shown);
}

void FireFlies::FollowTarget(engine::Transform& target, Action actionToPerform) {
  if (!_isReached || enabled()) return;  // the base refuses it too; keep the waiting call
  // Kept in a member, since an Action captured inside another would exceed its 48 bytes and need
  // the heap.
  _caughtAction = std::move(actionToPerform);
  Collectible::FollowTarget(target, [this] {
    if (engine::Transform* player = _target.Get()) CachedTransform->SetParent(player);
    SetFliesShown(false);
    if (engine::ParticleSystem* aura = auraParticle.Get()) aura->Play();
    Action caught = std::move(_caughtAction);
    if (caught) caught();
  });
}

void FireFlies::Release() {
  if (isFading()) return;  // already on its way back
  if (_collectedAction.empty()) {
    Collectible::Release();
    return;
  }
  if (!gameObject().activeInHierarchy()) {  // an inactive swarm cannot wait: back at once
    RunCollectedAction();
    Collectible::Release();
    return;
  }
  _lastCall = StartCoroutine(LastCall());
}

void FireFlies::RunCollectedAction() {
  std::vector<Action> collected;
  collected.swap(_collectedAction);
  for (Action& action : collected) action();
}

engine::Routine FireFlies::LastCall() {
  RunCollectedAction();
  SetColliderEnabled(false);
  engine::Tweens::Kill(CachedTransform);
  // Stops FixedUpdate, so the homing cannot arrive a second time during the aura.
  SetEnabled(false);
  _followDestinationReached.clear();
  co_await Helper::WaitFor(kAuraSeconds);
  // The base is called directly: this routine still counts as running, so the override would
  // return at isFading.
  Collectible::Release();
}

void FireFlies::OnObjectRelease() {
  Collectible::OnObjectRelease();
  _collectedAction.clear();
  _caughtAction.Reset();
  SetFliesShown(true);
}

void FireFlies::Reflect(engine::TypeBuilder<FireFlies>& t) {
  t.Base<Collectible>().Field("fireflies", &FireFlies::fireflies).Field("auraParticle", &FireFlies::auraParticle);
}

namespace {
const bool kRegistered = engine::RegisterType<FireFlies>("FireFlies");
}

}  // namespace game
