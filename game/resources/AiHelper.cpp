#include "game/resources/AiHelper.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/AnimatorParams.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceProvider.h"
#include "game/resources/ResourceStorage.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<AiHelper>("AiHelper");
}

void AiHelper::Start() { StartCoroutine(StartWork()); }

engine::Routine AiHelper::StartWork() {
  _initialPos = CachedTransform->position();
  co_await engine::WaitForSeconds{kRestSeconds};
  FindResource();
}

bool AiHelper::AllResourceInRecovery() const {
  return std::all_of(allResourcePoints.begin(), allResourcePoints.end(), [](const engine::Ref<ResourceProvider>& p) {
    return !p || p->IsInRecovery();  // a source gone from the scene is never ready again
  });
}

bool AiHelper::IsCapacityAtMax() const { return CarriedCount() >= maxStackCapacity; }

void AiHelper::SetAttack(bool on) { PlayAnim(AnimatorParams::Attack(), on); }

void AiHelper::FindResource() {
  if (AllResourceInRecovery() || IsCapacityAtMax()) {
    SetAgentTarget(_initialPos, [this] { StartCoroutine(EmptyTheStack()); });
    return;
  }
  _ready.clear();
  for (const engine::Ref<ResourceProvider>& p : allResourcePoints)
    if (p && !p->IsInRecovery()) _ready.push_back(p.Get());
  ResourceProvider* chosen = _ready[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(_ready.size())))];
  _ready.clear();
  _targetResourceProvider = chosen;
  SetAgentTarget(chosen->transform().position(), [this] { ArrivedAtSource(); });
}

void AiHelper::ArrivedAtSource() {
  ResourceProvider* source = _targetResourceProvider.Get();
  if (!source || source->IsInRecovery()) {
    FindResource();  // used up (by the player, say) while the helper walked
    return;
  }
  SetAttack(true);
}

void AiHelper::SpawnCollectible() {
  ResourceProvider* source = _targetResourceProvider.Get();
  Collectible* item = source ? source->GiveCollectibleToAi() : nullptr;
  if (!item) return;
  StartCoroutine(AddToStack(engine::Ref<engine::Transform>(&item->transform())));
  _collectedResources.emplace_back(item);
}

void AiHelper::CheckSourceHealth() {
  ResourceProvider* source = _targetResourceProvider.Get();
  if (source && !source->IsInRecovery() && !IsCapacityAtMax()) return;
  SetAttack(false);
  FindResource();
}

engine::Routine AiHelper::AddToStack(engine::Ref<engine::Transform> resource) {
  if (engine::Transform* item = resource.Get()) item->SetParent(stackPoint ? stackPoint.Get() : CachedTransform, true);
  co_await engine::WaitForSeconds{kStackDelay};
  engine::Transform* item = resource.Get();
  if (!item || item->childCount() == 0) co_return;
  if (item->parent() != (stackPoint ? stackPoint.Get() : CachedTransform)) co_return;  // unloaded meanwhile
  engine::Tweens::LocalJump(item->GetChild(0), engine::Vector3(0), kStackJumpHeight, 1, kStackJumpSeconds);
}

engine::Routine AiHelper::EmptyTheStack() {
  while (true) {
    if (_collectedResources.empty()) {
      co_await engine::WaitForSeconds{kRestSeconds};
      FindResource();
      co_return;
    }
    ResourceStorage* storage = resourceStorage.Get();
    if (!storage) {
      if (!_reportedNoStorage)
        engine::Debug::LogError(fmt::format("AiHelper '{}': resourceStorage is missing; it keeps its stack", CachedTransform->GetPath()));
      _reportedNoStorage = true;
      co_return;
    }
    while (!storage->IsEnoughSpaceAvailable(1)) {
      co_await engine::WaitForSeconds{kRoomRetry};
      storage = resourceStorage.Get();
      if (!storage) co_return;
    }
    Collectible* item = _collectedResources.back().Get();
    _collectedResources.pop_back();
    if (item) {
      if (item->transform().childCount() > 0) engine::Tweens::Kill(item->transform().GetChild(0));
      storage->GetResource(*item, item->transform().position());
    }
    co_await engine::NextFrame{};
  }
}

void AiHelper::Reflect(engine::TypeBuilder<AiHelper>& t) {
  t.Base<NavAgent>()
      .Field("allResourcePoints", &AiHelper::allResourcePoints)
      .Field("maxStackCapacity", &AiHelper::maxStackCapacity)
      .Field("stackPoint", &AiHelper::stackPoint)
      .Field("resourceStorage", &AiHelper::resourceStorage)
      .RuntimeField("_initialPos", &AiHelper::_initialPos)
      .ReadOnly("CarriedCount", &AiHelper::CarriedCount)
      .Method("SpawnCollectible", &AiHelper::SpawnCollectible)
      .Method("CheckSourceHealth", &AiHelper::CheckSourceHealth);
}

}  // namespace game
