/*
 * Keeps collectibles standing in a grid, hands them one by one to a player inside the trigger, and
 * saves how many there are. Delivered items enter through GetResource, and their visuals wait in a
 * list of arrivals until Update lands them a frame later. Items leave through RemoveMeFromList,
 * driven by the GiveResource routine while the player stays. Both paths change the stored list and
 * the saved quantity together, and an item must get its visual back before it leaves.
 */
#include "game/resources/ResourceStorage.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/core/LoadContext.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ChildLayout.h"
#include "game/core/Manager.h"
#include "game/player/PlayerController.h"
#include "game/resources/Coin.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/ResourceUIManager.h"
#include "game/rewards/CoinManager.h"

namespace game {
namespace {

constexpr float kHopHeight = 3;
constexpr float kHopSeconds = 0.35f;
// Kept for callers that stop every storage's timer by id.
constexpr const char* kCollectTimerId = "collectTimer";

}  // namespace

void ResourceStorage::Awake() {
  CachedBehaviour::Awake();
  _playerResourceCollector = engine::World::FindObjectOfType<ResourceCollector>();
}

void ResourceStorage::Start() {
  ResourceUIManager::ReserveCollectibles(storageResourceType, maxCapacity);
  // Room for a full storage is reserved up front, so deliveries up to maxCapacity need not regrow
  // these lists; a negative capacity counts as 0 here.
  const auto room = static_cast<std::size_t>(std::max(maxCapacity, 0));
  _storedResourceList.reserve(room);
  _arrivals.reserve(room);
  _landing.reserve(room);
  if (engine::Transform* grid = flexGrid.Get()) {
    if (auto* layout = grid->gameObject().GetComponent<engine::ChildLayout>()) layout->ReserveChildren(maxCapacity);
    else grid->ReserveChildren(maxCapacity);
  }
}

bool ResourceStorage::IsEnoughSpaceAvailable(int count) {
  // Summed in 64 bits so a huge count cannot overflow. With 8 stored and a capacity of 10, asking
  // for 2 fits exactly, while 3 gives 11 and shows the alert. A later ask that fits hides it
  // again.
  const long long wanted = static_cast<long long>(_storedResourceList.size()) + count;
  const bool full = wanted > maxCapacity;
  if (engine::GameObject* alert = maxAlert.Get()) alert->SetActive(full);
  return !full;
}

void ResourceStorage::GetResource(Collectible& resource, const engine::Vector3& fromPos) {
  _storedResourceList.emplace_back(&resource);
  ++myStorageData.qty;
  engine::Transform& item = resource.transform();
  item.SetParent(flexGrid.Get(), true);
  if (item.childCount() == 0) return;  // nothing to hop: the item simply stands in its slot
  engine::Transform* visual = item.GetChild(0);
  // The local rotation is read while the visual is still under its item; once detached, it would
  // be relative to the world and Land would restore the wrong pose.
  Arrival arrival{&resource, visual, visual->localRotation(), engine::Time::frameCount()};
  // Only the visual goes to the start point: the item itself stays in the grid to be given its
  // slot, which becomes the hop's target.
  visual->SetParent(nullptr, true);
  visual->SetPosition(fromPos);
  _arrivals.push_back(std::move(arrival));
}

void ResourceStorage::Land(Arrival& arrival, bool hop) {
  Collectible* item = arrival.item.Get();
  engine::Transform* visual = arrival.visual.Get();
  if (!visual) return;
  if (!item) {
    engine::World::Destroy(&visual->gameObject());  // its item is gone: nothing to stand in
    return;
  }
  // A hop keeps the visual's world position when attaching it, so it starts from where it waited
  // and jumps to the item's origin; without a hop it snaps there.
  if (hop) {
    visual->SetParent(&item->transform(), true);
    engine::Tweens::LocalJump(visual, engine::Vector3(0), kHopHeight, 1, kHopSeconds);
  } else {
    visual->SetParent(&item->transform(), false);
    visual->SetLocalPosition(engine::Vector3(0));
  }
  visual->SetLocalRotation(arrival.rotation);
}

void ResourceStorage::Update() {
  if (_arrivals.empty()) return;
  // The grid placed last frame's items in their slots at the frame's end: their visuals hop in.
  const std::int64_t now = engine::Time::frameCount();
  _landing.clear();
  // Items of the current frame stay, as their slots are not set yet: one that arrived in frame 100
  // hops in frame 101. The stable partition keeps the order of arrival.
  auto waiting = std::stable_partition(_arrivals.begin(), _arrivals.end(), [now](const Arrival& a) { return a.frame >= now; });
  std::move(waiting, _arrivals.end(), std::back_inserter(_landing));
  _arrivals.erase(waiting, _arrivals.end());
  for (Arrival& arrival : _landing) Land(arrival, true);
  _landing.clear();
}

engine::Routine ResourceStorage::GetAllResourceAtOnce(engine::Vector3 fromPos, int resourceCount, int coinValue) {
  // The storage can be destroyed during a pause, so each turn asks the Ref again. The position is
  // taken by value because the routine can outlive the caller's argument.
  const engine::Ref<ResourceStorage> self(this);
  for (int i = 0; i < resourceCount; ++i) {
    ResourceStorage* storage = self.Get();
    if (!storage) co_return;
    storage->MakeItem(fromPos, coinValue);
    co_await engine::WaitForSeconds{kDeliveryPause};
  }
}

void ResourceStorage::MakeItem(const engine::Vector3& fromPos, int coinValue) {
  if (Collectible* item = ResourceUIManager::SpawnCollectibleAt(fromPos, storageResourceType)) {
    if (Coin* coin = item->GetComponent<Coin>()) coin->coinValue = coinValue;
    GetResource(*item, fromPos);
  } else if (!_reportedNoPool) {
    _reportedNoPool = true;
    engine::Debug::LogError(fmt::format("ResourceStorage '{}': the pool hands out no collectible of kind {}", transform().GetPath(),
                                        static_cast<int>(storageResourceType)));
  }
}

void ResourceStorage::OnTriggerEnter(engine::Collider& other) {
  auto* player = other.GetComponent<PlayerController>();
  if (!player) return;
  // The player may have several colliders: the first contact starts the handing out, and later
  // ones are only counted.
  if (++_playerContacts > 1 || _isPlayerHere) return;  // the player is inside already
  _player = player;
  if (!_playerResourceCollector) _playerResourceCollector = player->ResourceCollector;
  _isPlayerHere = true;
  // The pause between items is itself tweened from kFirstPause to kLastPause; GiveResource reads
  // it at each wait, so the pace changes while the player stays.
  _collectTimer = kFirstPause;
  _timerTween.Kill();
  _timerTween = engine::Tweens::To(
                    this, [this] { return _collectTimer; }, [this](float v) { _collectTimer = v; }, kLastPause,
                    kPauseShrinkSeconds)
                    .SetId(kCollectTimerId);
  StopCoroutine(_chain);
  _chain = StartCoroutine(GiveResource());
}

void ResourceStorage::OnTriggerExit(engine::Collider& other) {
  // An exit with no counted entry is ignored, which keeps the count from going below zero. With 2
  // contacts, the first exit leaves 1 and the second stops the chain.
  if (!other.GetComponent<PlayerController>() || _playerContacts == 0) return;
  if (--_playerContacts > 0) return;
  StopHandingOut();
}

void ResourceStorage::StopHandingOut() {
  _timerTween.Kill();
  StopCoroutine(_chain);
  _chain = {};
  _isPlayerHere = false;
}

engine::Routine ResourceStorage::GiveResource() {
  while (_isPlayerHere && !_storedResourceList.empty()) {
    Collectible* last = _storedResourceList.back().Get();
    if (!last) {
      _storedResourceList.pop_back();  // destroyed while stored
      --myStorageData.qty;
      continue;
    }
    RemoveMeFromList(*last);
    co_await engine::WaitForSeconds{_collectTimer};
  }
}

void ResourceStorage::RemoveMeFromList(Collectible& resource) {
  // An item not stored here is left alone, so a second call for the same item cannot lower the
  // quantity twice.
  auto it = std::find(_storedResourceList.begin(), _storedResourceList.end(), &resource);
  if (it == _storedResourceList.end()) return;
  _storedResourceList.erase(it);
  --myStorageData.qty;
  // A visual still on its way in goes back under its item before the item leaves.
  for (auto a = _arrivals.begin(); a != _arrivals.end(); ++a) {
    if (a->item.Get() != &resource) continue;
    Land(*a, false);
    _arrivals.erase(a);
    break;
  }
  engine::Transform* target = _player ? &_player->transform() : nullptr;
  if (!target) {
    resource.Release();
    return;
  }
  // Copied to a local so the callback does not need this storage, which may be gone when the
  // flight ends. A coin pays the wallet before the collector counts it.
  const engine::Ref<ResourceCollector> collector = _playerResourceCollector;
  Collectible* item = &resource;
  item->FollowTarget(*target, [collector, item] {
    if (item->resourceType == ResourceType::Coin)
      if (const Coin* coin = item->GetComponent<Coin>())
        if (CoinManager* wallet = Manager::CoinManager()) wallet->AddCoinsWithCounter(coin->coinValue);
    if (ResourceCollector* c = collector.Get()) c->OnCollectCollectible(*item);
  });
}

void ResourceStorage::ClearStored() {
  // Visuals go back first; otherwise an item would be released without its visual, which would
  // stay loose in the scene.
  for (auto& arrival : _arrivals) Land(arrival, false);
  _arrivals.clear();
  for (auto& ref : _storedResourceList)
    if (Collectible* item = ref.Get()) item->Release();
  _storedResourceList.clear();
}

void ResourceStorage::LoadData(const GameData& data) {
  const auto& records = data.ResourceStorageData;
  auto it = std::find_if(records.begin(), records.end(),
                         [this](const ResourceStorageData& r) { return r.fileName == myStorageData.fileName; });
  // The old stock goes before the record is checked, so a save without this fileName leaves the
  // storage empty.
  ClearStored();
  myStorageData.qty = 0;
  if (it == records.end()) return;
  int qty = it->qty;
  // A saved 14 with a capacity of 10 loads 10; a negative number loads none.
  if (qty < 0 || qty > maxCapacity) {
    engine::Debug::LogWarning(fmt::format("ResourceStorage '{}': the save holds {} items for '{}'; loading {}",
                                          transform().GetPath(), qty, myStorageData.fileName,
                                          std::clamp(qty, 0, maxCapacity)));
    qty = std::clamp(qty, 0, maxCapacity);
  }
  for (int i = 0; i < qty; ++i) {
    Collectible* item = ResourceUIManager::SpawnCollectibleAt(transform().position(), storageResourceType);
    if (!item) {
      engine::Debug::LogError(fmt::format("ResourceStorage '{}': the pool hands out no collectible of kind {}; {} saved items not shown",
                                          transform().GetPath(), static_cast<int>(storageResourceType), qty - i));
      myStorageData.qty = qty;  // the saved fill is kept for the next save
      return;
    }
    // Loaded items bypass GetResource: they go straight to the grid, with no arrival and no hop.
    _storedResourceList.emplace_back(item);
    ++myStorageData.qty;
    item->transform().SetParent(flexGrid.Get(), true);
  }
}

void ResourceStorage::SaveData(GameData& data) {
  // Overwrites the first record with this fileName and appends one only if there is none, so
  // repeated saves do not pile up duplicates.
  for (auto& record : data.ResourceStorageData) {
    if (record.fileName != myStorageData.fileName) continue;
    record.qty = myStorageData.qty;
    return;
  }
  data.ResourceStorageData.push_back(myStorageData);
}

void ResourceStorage::Reflect(engine::TypeBuilder<ResourceStorage>& t) {
  using S = ResourceStorage;
  t.Base<CachedBehaviour>()
      .Field("myStorageData", &S::myStorageData)
      .Field("storageResourceType", &S::storageResourceType)
      .Field("maxAlert", &S::maxAlert)
      .Field("maxCapacity", &S::maxCapacity)
      .Field("flexGrid", &S::flexGrid)
      .RuntimeField("_isPlayerHere", &S::_isPlayerHere)
      .RuntimeField("_collectTimer", &S::_collectTimer)
      .ReadOnly("StoredCount", &S::StoredCount)
      .Validate([](const S& s, engine::LoadContext& ctx) {
        // References are resolved once the whole file is read, so the check waits for them.
        const std::string path = ctx.path();
        const S* storage = &s;
        ctx.Defer([storage, path, &ctx] {
          const engine::Transform* grid = storage->flexGrid.Get();
          if (!grid) ctx.FailAt(path, "flexGrid is missing: a storage needs a grid to stand its items in");
          if (!grid->gameObject().GetComponent<engine::ChildLayout>())
            ctx.FailAt(path, "flexGrid '" + grid->gameObject().name + "' has no layout (GridLayout3D) to place the items in slots");
        });
      });
}

namespace {
const bool kRegistered = engine::RegisterType<ResourceStorage>("ResourceStorage");
}

}  // namespace game
