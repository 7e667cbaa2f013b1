/*
 * Keeps the counts of the non-coin kinds in `allResources`, writes them to the HUD counters, and
 * turns kinds into pool keys for spawning collectibles. Changes look up the first row of the kind,
 * store a count that cannot be negative and redraw its text. Coin takes another path: its icon is
 * a separate field, and its reads and overwrites go to the wallet. Loading and saving match counts
 * to rows by position alone, so the order of the rows is part of the save format.
 */
#include "game/resources/ResourceUIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/core/Helper.h"
#include "game/core/Manager.h"
#include "game/core/PoolManager.h"
#include "game/core/PoolTypes.h"
#include "game/persistence/GameData.h"
#include "game/resources/Collectible.h"
#include "game/rewards/CoinManager.h"

namespace game {
namespace {

// The kind's registered name, or its number when it is none of the kinds.
std::string KindName(ResourceType type) {
  const auto value = static_cast<long long>(type);
  // The names come from the enum's registration at run time. When the enum is not registered, or
  // no member has this value, control falls through to the decimal number.
  if (const engine::EnumInfo* info = engine::TypeRegistry::FindEnum(typeid(ResourceType)))
    for (const auto& [name, v] : info->members)
      if (v == value) return name;
  return std::to_string(value);
}

// A count kept within [0, the 32-bit maximum].
std::int32_t Bounded(std::int64_t value) {
  // The clamp runs in 64 bits, before the narrowing: 2147483640 + 10 arrives as 2147483650 and
  // leaves as 2147483647, where a 32-bit sum would already have overflowed.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// The registry's coin wallet; null (with an error naming `operation`) when the scene has none.
game::CoinManager* Wallet(const char* operation) {
  game::CoinManager* wallet = Manager::CoinManager();
  if (!wallet) engine::Debug::LogError(fmt::format("ResourceUIManager.{}: there is no CoinManager for the coins", operation));
  return wallet;
}

}  // namespace

// A value outside the kinds matches no case and returns false with `*key` untouched, so callers
// must test the result before using the key. A new kind needs a case here before it can be spawned
// or reserved.
bool ResourceUIManager::PoolKeyOf(ResourceType type, std::uint8_t* key) {
  switch (type) {
    case ResourceType::Wood: *key = PoolTypes::Key_Wood; return true;
    case ResourceType::DurianFruit: *key = PoolTypes::Key_DurainFruit; return true;
    case ResourceType::BlueBerry: *key = PoolTypes::Key_BlueBerry; return true;
    case ResourceType::StarFruit: *key = PoolTypes::Key_StarFruit; return true;
    case ResourceType::Coin: *key = PoolTypes::Key_Coin; return true;
    case ResourceType::FireFlies: *key = PoolTypes::Key_FireFly; return true;
    case ResourceType::BluePotion: *key = PoolTypes::Key_BluePotion; return true;
    case ResourceType::RedPotion: *key = PoolTypes::Key_RedPotion; return true;
    case ResourceType::PurplePotion: *key = PoolTypes::Key_PurplePotion; return true;
  }
  return false;
}

void ResourceUIManager::ReserveCollectibles(ResourceType type, int count) {
  std::uint8_t key = 0;
  if (!PoolKeyOf(type, &key)) return;
  if (game::PoolManager* pool = Manager::PoolManager()) pool->Reserve(key, count);
}

Collectible* ResourceUIManager::SpawnCollectibleAt(const engine::Vector3& position, ResourceType resourceToSpawn) {
  std::uint8_t key = 0;
  // Unlike ReserveCollectibles, which skips an unknown kind silently, a spawn reports it, because
  // the caller expects an object back.
  if (!PoolKeyOf(resourceToSpawn, &key)) {
    engine::Debug::LogError(fmt::format("ResourceUIManager.SpawnCollectibleAt: resourceToSpawn {} is not a resource kind",
                                        static_cast<long long>(resourceToSpawn)));
    return nullptr;
  }
  game::PoolManager* pool = Manager::PoolManager();
  if (!pool) {
    engine::Debug::LogError("ResourceUIManager.SpawnCollectibleAt: there is no PoolManager");
    return nullptr;
  }
  PooledObject* pooled = pool->GetFromPool(key);
  // An empty answer from the pool adds no log here; the caller sees only the null and decides
  // whether to report it.
  if (!pooled) return nullptr;
  auto* collectible = dynamic_cast<Collectible*>(pooled);
  if (!collectible) {
    engine::Debug::LogError(fmt::format("ResourceUIManager.SpawnCollectibleAt: pool key {} hands out '{}', which is no Collectible",
                                        key, pooled->gameObject().name));
    // The object has already been taken out of the pool, so it is handed back before failing;
    // otherwise each failed call would keep one more object out of use.
    pool->ReturnToPool(*pooled);
    return nullptr;
  }
  collectible->transform().SetPosition(position);
  return collectible;
}

CollectibleResource* ResourceUIManager::Row(ResourceType resType, const char* operation) {
  // Forwards to the const overload so the search exists once. `std::as_const` picks that overload
  // (without it this would call itself), and casting the const away is valid because this object
  // is non-const here.
  return const_cast<CollectibleResource*>(std::as_const(*this).Row(resType, operation));
}

// Linear search in which the first match wins, so a second row of the same kind would never be
// read or changed through it. `operation` only names the caller in the error.
const CollectibleResource* ResourceUIManager::Row(ResourceType resType, const char* operation) const {
  for (const CollectibleResource& row : allResources)
    if (row.resourceType == resType) return &row;
  engine::Debug::LogError(fmt::format("ResourceUIManager.{}: allResources has no row for {}", operation, KindName(resType)));
  return nullptr;
}

void ResourceUIManager::SetRowText(const CollectibleResource& row) {
  if (engine::Text* text = row.resourceText.Get()) text->text = Helper::Abbreviate(row.resourceCount);
}

void ResourceUIManager::SetResourceText(ResourceType resType, int num) {
  if (const CollectibleResource* row = Row(resType, "SetResourceText"))
    if (engine::Text* text = row->resourceText.Get()) text->text = Helper::Abbreviate(num);
}

engine::Sprite* ResourceUIManager::GetImage(ResourceType resType) const {
  // Coin is answered before the search: it needs no row, and looking for one would log an error.
  if (resType == ResourceType::Coin) return coinImage.Get();
  const CollectibleResource* row = Row(resType, "GetImage");
  return row ? row->resourceImage.Get() : nullptr;
}

void ResourceUIManager::ResourceChange(ResourceType resType, int count) {
  if (resType == ResourceType::Coin) return;
  CollectibleResource* row = Row(resType, "ResourceChange");
  if (!row) return;
  // Summed in 64 bits so that neither a large gain nor a large take can overflow before Bounded
  // brings it back into range.
  const std::int64_t wanted = static_cast<std::int64_t>(row->resourceCount) + count;
  // Holding 3 with `count` -5 gives `wanted` -2: the warning says 5 were taken of 3 held, and the
  // row ends at 0. The count is widened before its sign is flipped because the lowest 32-bit value
  // has no positive counterpart.
  if (wanted < 0)
    engine::Debug::LogWarning(fmt::format("ResourceUIManager.ResourceChange: taking {} {} of {} held; the holding stays at 0",
                                          -static_cast<std::int64_t>(count), KindName(resType), row->resourceCount));
  row->resourceCount = Bounded(wanted);
  SetResourceText(resType, row->resourceCount);
}

void ResourceUIManager::ResourceChangeToThis(ResourceType resType, int count) {
  // Done ahead of the coin branch, so the wallet is never given a negative balance from here
  // either.
  if (count < 0) {
    engine::Debug::LogWarning(
        fmt::format("ResourceUIManager.ResourceChangeToThis: {} cannot be set to {}; set to 0", KindName(resType), count));
    count = 0;
  }
  if (resType == ResourceType::Coin) {
    // `count` is passed as the whole new balance, not as a difference; payers work out the
    // remainder first.
    if (game::CoinManager* wallet = Wallet("ResourceChangeToThis")) wallet->AddCustomMoney(count);
    return;
  }
  CollectibleResource* row = Row(resType, "ResourceChangeToThis");
  if (!row) return;
  row->resourceCount = count;
  SetResourceText(resType, count);
}

int ResourceUIManager::GetResourceCount(ResourceType resType) const {
  if (resType == ResourceType::Coin) {
    const game::CoinManager* wallet = Wallet("GetResourceCount");
    return wallet ? wallet->coins : 0;
  }
  const CollectibleResource* row = Row(resType, "GetResourceCount");
  return row ? row->resourceCount : 0;
}

void ResourceUIManager::LoadCounts(const std::vector<std::int32_t>& counts) {
  for (std::size_t i = 0; i < allResources.size(); ++i) {
    // With 5 rows and 3 saved counts, rows 0 to 2 are overwritten and rows 3 and 4 keep the count
    // they had. Moving a row in the list would hand it another kind's saved count.
    if (i < counts.size()) allResources[i].resourceCount = counts[i];
    SetRowText(allResources[i]);
  }
}

void ResourceUIManager::SaveCounts(std::vector<std::int32_t>& counts) const {
  // Grows but never shrinks the array, so slots saved beyond the current rows survive a load and
  // save with fewer rows.
  if (counts.size() < allResources.size()) counts.resize(allResources.size(), 0);
  for (std::size_t i = 0; i < allResources.size(); ++i) counts[i] = allResources[i].resourceCount;
}

void ResourceUIManager::LoadData(const GameData& data) { LoadCounts(data.CollectiblesData); }

void ResourceUIManager::SaveData(GameData& data) { SaveCounts(data.CollectiblesData); }

void ResourceUIManager::Awake() {
  // Shows the counts the rows start with, until a load replaces them and redraws.
  for (const CollectibleResource& row : allResources) SetRowText(row);
}

void CollectibleResource::Reflect(engine::TypeBuilder<CollectibleResource>& t) {
  t.Field("resourceType", &CollectibleResource::resourceType)
      .Field("resourceText", &CollectibleResource::resourceText)
      .Field("resourceImage", &CollectibleResource::resourceImage)
      .Field("resourceCount", &CollectibleResource::resourceCount);
}

void ResourceUIManager::Reflect(engine::TypeBuilder<ResourceUIManager>& t) {
  t.Base<engine::Behaviour>()
      .Field("collectibleUiParent", &ResourceUIManager::collectibleUiParent)
      .Field("coinImage", &ResourceUIManager::coinImage)
      .Field("requiredCollectibleUIPrefab", &ResourceUIManager::requiredCollectibleUIPrefab)
      .Field("allResources", &ResourceUIManager::allResources)
      .Validate([](const ResourceUIManager& m, engine::LoadContext& ctx) {
        // Exactly `kMaxRows` rows pass; one more fails the load instead of leaving a row without a
        // save slot.
        if (m.allResources.size() > kMaxRows)
          ctx.Fail(fmt::format("allResources holds {} rows; the saved counts have room for {}", m.allResources.size(), kMaxRows));
      });
}

namespace {
// Initialising this constant performs the registration. The row type goes first because the
// manager has a field made of such rows, and `&&` skips the manager if the row type fails to
// register.
const bool kRegistered =
    engine::RegisterType<CollectibleResource>("CollectibleResource") && engine::RegisterType<ResourceUIManager>("ResourceUIManager");
}

}  // namespace game
