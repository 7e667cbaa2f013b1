/*
 * Runs a helper's work cycle: walk to a random ready source, attack it, stack what it gives, then
 * go home and unload when full or when no source is ready. The cycle is a chain of callbacks:
 * FindResource sets a walking target whose arrival leads to ArrivedAtSource or EmptyTheStack.
 * SpawnCollectible and CheckSourceHealth, registered by name, gather items and decide when to move
 * on. Update drives UnloadStep, which ends by scheduling the next FindResource.
 */
#include "game/resources/AiHelper.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/AnimatorParams.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceProvider.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/ResourceUIManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<AiHelper>("AiHelper");
}

void AiHelper::Start() {
  ReserveStacks();
  StartCoroutine(StartWork());
}

void AiHelper::ReserveStacks() {
  std::vector<ResourceType> kinds;
  // Each kind is listed once, however many points share it: points of kinds A, A and B lead to two
  // reservations. Each is for a full stack, since all carried items may be of one kind.
  for (const engine::Ref<ResourceProvider>& p : allResourcePoints)
    if (p && std::find(kinds.begin(), kinds.end(), p->myResourceType) == kinds.end()) kinds.push_back(p->myResourceType);
  for (ResourceType kind : kinds) ResourceUIManager::ReserveCollectibles(kind, maxStackCapacity);
}

engine::Routine AiHelper::StartWork() {
  // Read before the helper first walks; FindResource sends it back to this spot to unload.
  _initialPos = transform().position();
  co_await engine::WaitForSeconds{kRestSeconds};
  FindResource();
}

bool AiHelper::AllResourceInRecovery() const {
  // True for an empty list as well, so a helper without points goes home instead of choosing from
  // nothing.
  return std::all_of(allResourcePoints.begin(), allResourcePoints.end(), [](const engine::Ref<ResourceProvider>& p) {
    return !p || p->IsInRecovery();  // a source gone from the scene is never ready again
  });
}

bool AiHelper::IsCapacityAtMax() const { return CarriedCount() >= maxStackCapacity; }

void AiHelper::SetAttack(bool on) { PlayAnim(AnimatorParams::Attack(), on); }

void AiHelper::FindResource() {
  // Also guards the random choice below: past this test at least one source is ready, so _ready
  // cannot be empty.
  if (AllResourceInRecovery() || IsCapacityAtMax()) {
    SetAgentTarget(_initialPos, [this] { EmptyTheStack(); });
    return;
  }
  _ready.clear();
  for (const engine::Ref<ResourceProvider>& p : allResourcePoints)
    if (p && !p->IsInRecovery()) _ready.push_back(p.Get());
  ResourceProvider* chosen = _ready[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(_ready.size())))];
  // Emptied at once because it holds raw pointers, which must not be kept beyond this call; its
  // capacity remains.
  _ready.clear();
  // Stored before the walk is ordered, because ArrivedAtSource reads it.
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
  AddToStack(*item);
  _collectedResources.emplace_back(item);
}

void AiHelper::CheckSourceHealth() {
  ResourceProvider* source = _targetResourceProvider.Get();
  // As long as the source is ready and there is room, the attack goes on. Otherwise FindResource
  // picks another source or, with a full stack, sends the helper home.
  if (source && !source->IsInRecovery() && !IsCapacityAtMax()) return;
  SetAttack(false);
  FindResource();
}

void AiHelper::AddToStack(Collectible& resource) {
  engine::Transform* stack = stackPoint ? stackPoint.Get() : &transform();
  resource.transform().SetParent(stack, true);
  // The stack's layout places the item at the frame's end; its visual then hops into the slot.
  engine::Ref<Collectible> item(&resource);
  engine::Ref<engine::Transform> slot(stack);
  engine::Tweens::DelayedCall(
      kStackDelay,
      [item, slot] {
        Collectible* carried = item.Get();
        // During the delay the item may have gone or been unloaded; the parent test keeps an item
        // that has left this stack from hopping.
        if (!carried || carried->transform().parent() != slot.Get() || carried->transform().childCount() == 0) return;
        engine::Tweens::LocalJump(carried->transform().GetChild(0), engine::Vector3(0), kStackJumpHeight, 1, kStackJumpSeconds);
      },
      false)
      .SetTarget(this);
}

void AiHelper::EmptyTheStack() {
  _unloading = true;
  // The present frame and time zero leave both gates in Update open.
  _unloadFrame = engine::Time::frameCount();
  _unloadTime = 0;
  UnloadStep();
}

void AiHelper::Update() {
  NavAgent::Update();
  // The frame gate spaces out the items and the time gate delays a retry. An item handed over in
  // frame 100 sets the frame gate to 101, so an unload begun inside NavAgent::Update is not
  // followed by a second one here in the same frame.
  if (_unloading && engine::Time::frameCount() >= _unloadFrame && engine::Time::timeAsDouble() >= _unloadTime) UnloadStep();
}

void AiHelper::UnloadStep() {
  // Reached with nothing carried too, so a helper whose sources are all recovering keeps looking
  // again after each rest.
  if (_collectedResources.empty()) {
    _unloading = false;
    engine::Tweens::DelayedCall(kRestSeconds, [this] { FindResource(); }, false).SetTarget(this);
    return;
  }
  ResourceStorage* storage = resourceStorage.Get();
  if (!storage) {
    if (!_reportedNoStorage)
      engine::Debug::LogError(fmt::format("AiHelper '{}': resourceStorage is missing; it keeps its stack", transform().GetPath()));
    _reportedNoStorage = true;
    _unloading = false;
    return;
  }
  // Room is checked before the item leaves the stack, so a full storage costs nothing but the
  // wait.
  if (!storage->IsEnoughSpaceAvailable(1)) {
    _unloadTime = engine::Time::timeAsDouble() + kRoomRetry;
    return;
  }
  // Last in, first out. A reference that has become null is dropped and still uses up its frame.
  Collectible* item = _collectedResources.back().Get();
  _collectedResources.pop_back();
  if (item) {
    // Ends a hop still running on the visual before the storage takes the item.
    if (item->transform().childCount() > 0) engine::Tweens::Kill(item->transform().GetChild(0));
    storage->GetResource(*item, item->transform().position());
  }
  _unloadFrame = engine::Time::frameCount() + 1;  // the next item next frame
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
