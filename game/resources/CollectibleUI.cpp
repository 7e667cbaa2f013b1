/*
 * Plays a pick-up popup as one tween sequence whose last step returns the element to its pool. The
 * first use places it under the ledger's popup parent and stores its position, which each release
 * restores. SpawnUI fills in icon and text, and tolerates either widget or the ledger being
 * absent.
 */
#include "game/resources/CollectibleUI.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/core/PoolManager.h"
#include "game/resources/ResourceUIManager.h"

namespace game {

void CollectibleUI::SetUpOnce() {
  if (_isSetUp) return;
  // Set before the lookup, so a missing parent is logged once and not tried again.
  _isSetUp = true;
  game::ResourceUIManager* ledger = Manager::ResourceUIManager();
  if (engine::Transform* parent = ledger ? ledger->collectibleUiParent.Get() : nullptr)
    CachedTransform->SetParent(parent);
  else
    engine::Debug::LogError("CollectibleUI: the ResourceUIManager has no collectibleUiParent for '" + gameObject().name + "'");
  // Read after the parent change, so it is the spot under the new parent that release goes back
  // to.
  _initPos = CachedTransform->position();
}

void CollectibleUI::Start() { SetUpOnce(); }

void CollectibleUI::OnObjectSpawn() { CachedSceneObject->SetActive(true); }

void CollectibleUI::OnObjectRelease() {
  // Killed first, or a running sequence would move and scale the element again after the reset
  // below.
  engine::Tweens::Kill(CachedTransform);
  CachedTransform->SetPosition(_initPos);
  CachedSceneObject->SetActive(false);
}

void CollectibleUI::Release() {
  game::PoolManager* pool = Manager::PoolManager();
  if (!pool) {
    engine::Debug::LogError("CollectibleUI.Release: there is no PoolManager to return '" + gameObject().name + "' to");
    OnObjectRelease();
    return;
  }
  pool->ReturnToPoolByName(*this);
}

void CollectibleUI::SpawnUI(ResourceType type, int text) {
  SetUpOnce();
  if (engine::Image* icon = image.Get()) {
    game::ResourceUIManager* ledger = Manager::ResourceUIManager();
    icon->sprite = ledger ? ledger->GetImage(type) : nullptr;
  }
  if (engine::Text* label = qtyText.Get()) label->text = fmt::format("+{}", text);

  const engine::Vector3 top = CachedTransform->position() + engine::Vector3(0, kRiseHeight, 0);
  CachedTransform->SetLocalPosition(engine::Vector3(0));
  CachedTransform->SetLocalScale(engine::Vector3(0));
  // The transform is the sequence's target, so the Kill in OnObjectRelease ends it as a whole.
  // Move and growth run together.
  engine::Tweens::CreateSequence()
      .SetTarget(CachedTransform)
      .Append(engine::Tweens::LocalMove(CachedTransform, top, kRiseSeconds).SetEase(engine::Ease::OutBack))
      .Join(engine::Tweens::Scale(CachedTransform, 1.0f, kRiseSeconds).SetEase(engine::Ease::OutBack))
      .AppendInterval(kHoldSeconds)
      .Append(engine::Tweens::Scale(CachedTransform, 0.0f, kShrinkSeconds).SetEase(engine::Ease::Linear))
      .AppendCallback([this] { Release(); });
}

void CollectibleUI::Reflect(engine::TypeBuilder<CollectibleUI>& t) {
  t.Base<PooledObject>()
      .Field("image", &CollectibleUI::image)
      .Field("qtyText", &CollectibleUI::qtyText)
      .RuntimeField("_initPos", &CollectibleUI::_initPos);
}

namespace {
const bool kRegistered = engine::RegisterType<CollectibleUI>("CollectibleUI");
}

}  // namespace game
