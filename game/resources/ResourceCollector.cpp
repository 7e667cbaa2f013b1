/*
 * Counts items as they reach the player and pays them to the ledger in batches, one per kind. A
 * trigger touch sends a collectible flying; its arrival adds to the count and restarts that kind's
 * delayed call. That call, or CreditPending, turns the count into one popup and one ledger change.
 * Throwing goes the other way: one unit leaves at once, without touching the batches.
 */
#include "game/resources/ResourceCollector.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/Manager.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundConstants.h"
#include "game/flow/GameController.h"
#include "game/resources/Coin.h"
#include "game/resources/Collectible.h"
#include "game/resources/CollectibleUI.h"
#include "game/resources/ResourceUIManager.h"

namespace game {
namespace {

void PlaySound(std::uint8_t id) {
  if (game::AudioManager* audio = Manager::AudioManager()) audio->Play(id);
}

// count × value without overflow; a batch never pays more than the 32-bit maximum.
int Amount(int count, std::int32_t coinValue) {
  // Widened before the multiplication, so the product is exact: 3 coins worth 5 give 15, and
  // 100000 × 50000 is clamped to 2147483647 instead of wrapping.
  const long long amount = static_cast<long long>(count) * coinValue;
  return static_cast<int>(std::clamp<long long>(amount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ResourceCollector::Awake() {
  CachedBehaviour::Awake();
  // Only grows the list: counts already in it stay, and the new slots start at 0.
  if (spawnCollectibleText.size() < kKinds) spawnCollectibleText.resize(kKinds, 0);
}

void ResourceCollector::OnTriggerEnter(engine::Collider& other) {
  Collectible* item = other.GetComponent<Collectible>();
  if (!item || !item->CanBeCollect) return;
  // The flight may outlast this collector, so the callback holds a Ref and does nothing if the
  // collector is gone.
  engine::Ref<ResourceCollector> self(this);
  item->FollowTarget(*CachedTransform, [self, item] {
    if (ResourceCollector* collector = self.Get()) collector->OnCollectCollectible(*item);
  });
}

void ResourceCollector::OnCollectCollectible(Collectible& collectible) {
  PlaySound(SoundConstants::Clip_Collected);
  const auto kind = static_cast<std::size_t>(collectible.resourceType);
  if (kind >= kKinds || kind >= spawnCollectibleText.size()) {
    engine::Debug::LogError(fmt::format("ResourceCollector: '{}' is of no known kind ({})", collectible.gameObject().name, kind));
    return;
  }
  ++spawnCollectibleText[kind];
  Batch& batch = _batches[kind];
  batch.ui = collectible.ui;
  const Coin* coin = collectible.GetComponent<Coin>();
  batch.coinValue = coin ? coin->coinValue : 1;
  // Each arrival pushes the payout back: items landing at 0, 0.3 and 0.7 s are paid together at
  // 1.2 s.
  batch.call.Kill();
  batch.call = engine::Tweens::DelayedCall(kBatchDelay, [this, kind] { FlushBatch(kind); }).SetTarget(this);
}

void ResourceCollector::FlushBatch(std::size_t kind) {
  Batch& batch = _batches[kind];
  const auto type = static_cast<ResourceType>(kind);
  const int amount = Amount(spawnCollectibleText[kind], batch.coinValue);
  // Cleared before the popup and the ledger are called, so a CreditPending reached from either
  // cannot pay the same units twice.
  spawnCollectibleText[kind] = 0;
  game::PoolManager* pool = Manager::PoolManager();
  PooledObjectSO* asset = batch.ui.Get();
  auto* popup = pool && asset ? dynamic_cast<CollectibleUI*>(pool->GetFromPool(*asset)) : nullptr;
  if (popup)
    popup->SpawnUI(type, amount);
  else if (!_reportedNoPopup) {
    _reportedNoPopup = true;
    engine::Debug::LogError(fmt::format("ResourceCollector '{}': no popup for kind {} (the item names no pooled CollectibleUI)",
                                        CachedTransform->GetPath(), kind));
  }
  if (game::ResourceUIManager* ledger = Manager::ResourceUIManager()) ledger->ResourceChange(type, amount);
  GameController::Vibrate();
}

void ResourceCollector::CreditPending() {
  for (std::size_t kind = 0; kind < kKinds && kind < spawnCollectibleText.size(); ++kind) {
    if (spawnCollectibleText[kind] == 0) continue;
    // Without the kill, the delayed call would still fire and flush this kind again with a count
    // of 0.
    _batches[kind].call.Kill();
    FlushBatch(kind);
  }
}

void ResourceCollector::GiveResource(ResourceType resourceType, const engine::Vector3& position, Landed onReached) {
  PlaySound(SoundConstants::Clip_Pop);
  if (Collectible* item = ResourceUIManager::SpawnCollectibleAt(CachedTransform->position(), resourceType)) {
    item->JumpAt(position, [item, landed = std::move(onReached)] {
      if (landed) landed();
      item->Release();
    });
  }
  // The ledger falls at the throw, not at the landing, so the next check of the player's holdings
  // already counts this unit as gone.
  if (game::ResourceUIManager* ledger = Manager::ResourceUIManager()) ledger->ResourceChange(resourceType, -1);
}

void ResourceCollector::Reflect(engine::TypeBuilder<ResourceCollector>& t) {
  t.Base<CachedBehaviour>().Field("spawnCollectibleText", &ResourceCollector::spawnCollectibleText);
}

namespace {
const bool kRegistered = engine::RegisterType<ResourceCollector>("ResourceCollector");
}

}  // namespace game
