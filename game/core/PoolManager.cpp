/*
 * Hands out reusable instances and takes them back through two sets of pools, one keyed by list
 * position and one by asset name. OnAwake builds both from the scene-set lists. Each pool's create
 * function stamps a new instance with what its return path later looks up: the id for
 * ReturnToPool, the object name for ReturnToPoolByName. Reserve works on the by-key pools only and
 * grows them ahead of use.
 */
#include "game/core/PoolManager.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {
namespace {

// A fresh copy of the template at the scene root, named with the engine's copy suffix.
PooledObject* Copy(const PooledObjectSO& so) {
  const PooledObject* templ = so.template_.Get();
  if (!templ) {
    engine::Debug::LogError(fmt::format("PooledObjectSO '{}' has no template", so.name));
    return nullptr;
  }
  return engine::Instantiate(*templ);
}

}  // namespace

PoolManager::Pool PoolManager::MakePool(Pool::Create create) {
  // The hooks tie pool traffic to the instance's own callbacks, so they also run for instances
  // that Reserve takes and puts straight back.
  return Pool(std::move(create), [](PooledObject* p) { p->OnObjectSpawn(); }, [](PooledObject* p) { p->OnObjectRelease(); },
              {}, true, kInitialCapacity, kMaxIdle);
}

void PoolManager::OnAwake() {
  _pools.clear();
  _reserved.clear();
  // Stops at 255, the largest 8-bit key; index 256 would wrap to 0 in the cast.
  for (std::size_t i = 0; i < scriptablePooledObjects.size() && i <= 255; ++i) {
    const auto key = static_cast<std::uint8_t>(i);
    engine::Ref<PooledObjectSO> so = scriptablePooledObjects[i];
    _pools.emplace(key, MakePool([so, key]() -> PooledObject* {
                     // An empty list entry still gets a pool, one that makes nothing, so the
                     // entries after it keep their positions as keys.
                     if (!so) return nullptr;
                     PooledObject* made = Copy(*so);
                     // Overrides the id copied from the template, so that ReturnToPool finds this
                     // pool.
                     if (made) made->id = key;
                     return made;
                   }));
  }
  _soPool.clear();
  for (const auto& so : scriptablePooledObjectsBySO)
    if (so) CreateObjectPool(*so);
}

void PoolManager::CreateObjectPool(const PooledObjectSO& so) {
  // The create function outlives this call, so it captures a Ref to the asset rather than the
  // parameter; the asset is only read through it.
  engine::Ref<PooledObjectSO> asset(const_cast<PooledObjectSO*>(&so));
  _soPool.insert_or_assign(so.name, MakePool([asset]() -> PooledObject* {
                             if (!asset) return nullptr;
                             PooledObject* made = Copy(*asset);
                             // Replaces the copy's suffixed name with the pool's key; an instance
                             // renamed later would no longer lead ReturnToPoolByName to this pool.
                             if (made) made->gameObject().name = asset->name;
                             return made;
                           }));
}

void PoolManager::Reserve(std::uint8_t id, int count) {
  auto it = _pools.find(id);
  if (it == _pools.end()) return;
  // A key's first reservation starts from 0; with 5 stored, a count of 3 wants 8 and a count of -5
  // wants 0.
  const int wanted = std::max(0, _reserved[id] += count);
  Pool& pool = it->second;
  if (pool.CountAll() >= wanted) return;
  // Every idle instance is taken first, then new ones until the pool holds enough, and all of them
  // go back: the hooks hide and park the new ones as they do any returned instance.
  std::vector<PooledObject*> taken;
  // With 6 made, 2 of them idle, and 10 wanted, 2 + 10 - 6 = 6 are taken: the 2 idle and 4 new
  // ones.
  taken.reserve(static_cast<std::size_t>(pool.CountInactive() + wanted - pool.CountAll()));
  while (pool.CountAll() < wanted || pool.CountInactive() > 0) {
    PooledObject* made = pool.Get();
    if (!made) break;  // the create function failed (logged)
    taken.push_back(made);
  }
  for (auto p = taken.rbegin(); p != taken.rend(); ++p) pool.Release(*p);
}

int PoolManager::CountAll(std::uint8_t id) const {
  auto it = _pools.find(id);
  return it == _pools.end() ? 0 : it->second.CountAll();
}

PooledObject* PoolManager::GetFromPool(std::uint8_t id) {
  auto it = _pools.find(id);
  return it == _pools.end() ? nullptr : it->second.Get();
}

PooledObject* PoolManager::GetFromPool(const PooledObjectSO& so) {
  auto it = _soPool.find(so.name);
  return it == _soPool.end() ? nullptr : it->second.Get();
}

// The id alone picks the pool. By-asset instances keep their template's id, so they must go back
// through ReturnToPoolByName or they could land in a by-key pool.
void PoolManager::ReturnToPool(PooledObject& pooledObject) {
  auto it = _pools.find(pooledObject.id);
  if (it != _pools.end()) it->second.Release(&pooledObject);
}

void PoolManager::ReturnToPoolByName(PooledObject& pooledObject) {
  auto it = _soPool.find(pooledObject.gameObject().name);
  if (it != _soPool.end()) it->second.Release(&pooledObject);
}

void PoolManager::Reflect(engine::TypeBuilder<PoolManager>& t) {
  t.Base<Singleton<>>()
      .Field("scriptablePooledObjects", &PoolManager::scriptablePooledObjects)
      .Field("scriptablePooledObjectsBySO", &PoolManager::scriptablePooledObjectsBySO)
      .Field("collectibleSO", &PoolManager::collectibleSO)
      .Validate([](const PoolManager& p, engine::LoadContext& ctx) {
        if (p.scriptablePooledObjects.size() > 256)
          ctx.Fail(fmt::format("scriptablePooledObjects holds {} templates; 8-bit pool keys allow at most 256",
                               p.scriptablePooledObjects.size()));
        // Pools by asset are keyed by the asset's name: a second one of a name would replace the first.
        const auto& bySO = p.scriptablePooledObjectsBySO;
        // Each entry is compared with those before it, so equal names at 1 and 3 are reported at
        // entry 3, pointing back to [1].
        for (std::size_t i = 0; i < bySO.size(); ++i)
          for (std::size_t j = 0; j < i; ++j)
            if (bySO[i] && bySO[j] && bySO[i]->name == bySO[j]->name) {
              auto field = ctx.Enter("scriptablePooledObjectsBySO");
              auto entry = ctx.Enter(i);
              ctx.Fail(fmt::format("a pooled template named '{}' is already listed at [{}]; pools by asset are keyed by name",
                                   bySO[i]->name, j));
            }
      });
}

void PooledObject::Reflect(engine::TypeBuilder<PooledObject>& t) { t.Base<CachedBehaviour>().Field("id", &PooledObject::id); }

void PooledObjectSO::Reflect(engine::TypeBuilder<PooledObjectSO>& t) {
  t.Base<engine::ScriptableObject>().Field("template", &PooledObjectSO::template_);
}

namespace {
const bool kRegistered = engine::RegisterType<PooledObject>("PooledObject") &&
                         engine::RegisterType<PooledObjectSO>("PooledObjectSO") &&
                         engine::RegisterType<PoolManager>("PoolManager");
}

}  // namespace game
