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

  static constexpr int kMaxIdle = 10000;
  static constexpr int kInitialCapacity = 10;

  static void Reflect(engine::TypeBuilder<PoolManager>& t);

 protected:
  void OnAwake() override;

 private:
  using Pool = engine::ObjectPool<PooledObject>;
  static Pool MakePool(Pool::Create create);
  std::map<std::uint8_t, Pool> _pools;
  std::map<std::string, Pool, std::less<>> _soPool;
};

}  // namespace game
