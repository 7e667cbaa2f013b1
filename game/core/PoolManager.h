#pragma once
// One pool of reusable instances per pooled template: by 8-bit key (the position in the by-key
// list, PoolTypes) and by template asset name. Pools are made once, when the manager is created;
// look-ups never make pools on demand.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/pool/ObjectPool.h"
#include "game/core/PooledObjectSO.h"
#include "game/core/Singleton.h"

namespace game {

class PoolManager : public Singleton<PoolManager> {
 public:
  /// Keys are positions here (at most 256, checked at load); must follow PoolTypes.
  std::vector<engine::Ref<PooledObjectSO>> scriptablePooledObjects;
  /// Templates pooled by asset name (names must be unique).
  std::vector<engine::Ref<PooledObjectSO>> scriptablePooledObjectsBySO;
  /// Read by no code.
  std::vector<engine::Ref<PooledObjectSO>> collectibleSO;

  /// An instance from by-key pool `id`, or null when there is no such pool.
  PooledObject* GetFromPool(std::uint8_t id);
  /// An instance from the by-asset pool named like `so`, or null.
  PooledObject* GetFromPool(const PooledObjectSO& so);
  /// Back to the by-key pool of its id; nothing when there is none.
  void ReturnToPool(PooledObject& pooledObject);
  /// Back to the by-asset pool named like the object; nothing when there is none.
  void ReturnToPoolByName(PooledObject& pooledObject);
  /// Adds one by-asset pool for `so`.
  void CreateObjectPool(const PooledObjectSO& so);
  /// Holders that know how many instances of by-key pool `id` they can hold at most (a storage's
  /// room, a helper's stack, a thrower's hand) add that count here, and give it back (a negative
  /// count) when they go; the pool is topped up now, with idle instances, to the sum of what is
  /// reserved, so play within those numbers never makes a new instance. Lowering makes no
  /// instance go. Nothing when there is no such pool.
  void Reserve(std::uint8_t id, int count);
  /// Instances of by-key pool `id` made so far (handed out plus idle); 0 without the pool.
  int CountAll(std::uint8_t id) const;

  static constexpr int kMaxIdle = 10000;
  static constexpr int kInitialCapacity = 10;

  static void Reflect(engine::TypeBuilder<PoolManager>& t);

 protected:
  void OnAwake() override;

 private:
  using Pool = engine::ObjectPool<PooledObject>;
  static Pool MakePool(Pool::Create create);
  std::map<std::uint8_t, Pool> _pools;
  std::map<std::uint8_t, int> _reserved;  // by key: the sum of the holders' counts
  std::map<std::string, Pool, std::less<>> _soPool;
};

}  // namespace game
