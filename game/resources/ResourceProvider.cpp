/*
 * Turns strokes on a source into dropped collectibles and runs its cycle of wearing down and
 * regrowing. Both stroke methods refuse at zero health, spawn first and then call TakeStroke,
 * which lowers the health, hides the matching pieces and, at zero, takes the object off the
 * harvest layer and starts a timer. Regrow undoes all of that in one call. Health is the shared
 * state: it gates the strokes, picks the pieces to hide and answers IsInRecovery.
 */
#include "game/resources/ResourceProvider.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/LoadContext.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/Extentions.h"
#include "game/core/ResourceType.h"
#include "game/flow/GameController.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceUIManager.h"

namespace game {
namespace {

constexpr float kPulseFrom = 0.7f;
constexpr float kPulseSeconds = 0.1f;

// A set-up fault is reported once per source, so a stroke every second does not flood the log.
void ReportOnce(bool& reported, const std::string& message) {
  if (reported) return;
  reported = true;
  engine::Debug::LogError(message);
}

}  // namespace

void CutLevel::Reflect(engine::TypeBuilder<CutLevel>& t) { t.Field("level", &CutLevel::level); }

void ResourceProvider::Awake() {
  CachedBehaviour::Awake();
  // Must be taken before the first stroke; a later copy would make the source regrow to a reduced
  // health.
  _startHealth = health;
}

void ResourceProvider::GiveCollectibleToPlayer() {
  if (health <= 0) return;
  for (int i = 0; i < kDropsPerStroke; ++i) {
    Collectible* drop = SpawnCollectible();
    // A missing drop is skipped, but the stroke still costs its one point of health below.
    if (!drop) continue;
    drop->CanBeCollect = true;
    drop->JumpAndRotate(LandingPoint());
  }
  TakeStroke();
  GameController::Vibrate();
}

Collectible* ResourceProvider::GiveCollectibleToAi() {
  if (health <= 0) return nullptr;
  Collectible* drop = SpawnCollectible();
  TakeStroke();
  return drop;
}

Collectible* ResourceProvider::SpawnCollectible() {
  Collectible* drop = ResourceUIManager::SpawnCollectibleAt(CachedTransform->position(), myResourceType);
  if (!drop)
    ReportOnce(_reportedNoPool, fmt::format("ResourceProvider '{}' drops nothing: the pool hands out no collectible of kind {}",
                                            CachedTransform->GetPath(), static_cast<int>(myResourceType)));
  Pulse();
  if (isGroundResource)
    if (engine::ParticleSystem* leaves = leafParticle.Get()) leaves->Play();
  return drop;
}

void ResourceProvider::Pulse() {
  engine::Transform* visual = gfx.Get();
  if (!visual) return;
  // A player stroke spawns two drops and so pulses twice in a row; killing the running tween keeps
  // two of them from scaling the same visual at once.
  engine::Tweens::Kill(visual);
  engine::Tweens::Scale(visual, 1.0f, kPulseSeconds).From(kPulseFrom).SetEase(engine::Ease::Linear);
}

void ResourceProvider::TakeStroke() {
  // The lowered health is the index of the pieces to hide: from 3, the strokes hide entries 2, 1
  // and 0, and the last one also starts the regrowth.
  --health;
  if (health >= 0) SetLevelVisible(static_cast<std::size_t>(health), false);
  if (health <= 0) StartRespawnTimer();
}

void ResourceProvider::SetLevelVisible(std::size_t index, bool visible) {
  // With 5 health and 3 levels, the first two strokes ask for 4 and 3 and stop here; the next
  // three hide 2, 1 and 0.
  if (index >= cutLevels.size()) {
    // Fewer levels than points of health: that stroke hides nothing.
    ReportOnce(_reportedLevel, fmt::format("ResourceProvider '{}' has {} cut levels and no level {} to hide",
                                           CachedTransform->GetPath(), cutLevels.size(), index));
    return;
  }
  for (const engine::Ref<engine::GameObject>& piece : cutLevels[index].level)
    if (engine::GameObject* go = piece.Get()) go->SetActive(visible);
}

engine::Vector3 ResourceProvider::LandingPoint() {
  engine::Transform* area = spawnArea.Get();
  if (!area) {
    ReportOnce(_reportedNoArea, "ResourceProvider '" + CachedTransform->GetPath() + "' has no spawnArea; drops land at the source");
    return CachedTransform->position();
  }
  const engine::Bounds box = Extentions::GetBounds(*area, 0);
  const engine::Vector3 lo = box.min(), hi = box.max();
  const float x = engine::Random::Range(lo.x, hi.x);
  const float z = engine::Random::Range(lo.z, hi.z);
  // Only x and z are random within the box; the height is the area's own, so tall children do not
  // lift the landing point.
  return {x, area->position().y, z};
}

void ResourceProvider::StartRespawnTimer() {
  // The layer changes at once, so a search on the harvest layer does not find the source during
  // the wait.
  CachedSceneObject->layer = kRecoveringLayer;
  // A delayed call on game time rather than a routine: no frame to allocate at each regrowth.
  engine::Tweens::DelayedCall(respawnTime, [this] { Regrow(); }, false).SetTarget(this);
}

void ResourceProvider::Regrow() {
  for (std::size_t i = 0; i < cutLevels.size(); ++i) SetLevelVisible(i, true);
  // The scene's starting health, which every level of the visual stands for.
  health = _startHealth;
  CachedSceneObject->layer = kHarvestLayer;
  if (isGroundResource) Pulse();
}

void ResourceProvider::Reflect(engine::TypeBuilder<ResourceProvider>& t) {
  using P = ResourceProvider;
  t.Base<CachedBehaviour>()
      .Field("isGroundResource", &P::isGroundResource)
      .Field("myResourceType", &P::myResourceType)
      .Field("spawnArea", &P::spawnArea)
      .Field("health", &P::health)
      .Field("respawnTime", &P::respawnTime)
      .Field("gfx", &P::gfx)
      .Field("cutLevels", &P::cutLevels)
      .Field("leafParticle", &P::leafParticle)
      .ReadOnly("IsInRecovery", &P::IsInRecovery)
      .Method("GiveCollectibleToPlayer", &P::GiveCollectibleToPlayer)
      .Validate([](const P& p, engine::LoadContext& ctx) {
        // Only an empty list fails the load; too few levels are left to SetLevelVisible, which
        // logs the first stroke that finds none.
        if (p.cutLevels.empty()) ctx.Fail("cutLevels is empty: a source needs one cut level per point of health");
      });
}

namespace {
const bool kRegistered = engine::RegisterType<CutLevel>("CutLevel") && engine::RegisterType<ResourceProvider>("ResourceProvider");
}

}  // namespace game
