/*
 * Turns the colliders on the surface's layers into a navigation mesh with a crowd on it, and keeps
 * both in step with the level. EnsureBaked makes the first bake and afterwards lets FollowLevel
 * compare the current collider ids with those of the last bake. Bake gathers triangles plus one
 * record per collider, then either patches the tiles that differ or replaces the whole mesh. Mesh
 * and crowd exist together or not at all, and the crowd, which is built on the mesh, is always
 * dropped first.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LayerChanges.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

const bool kRegistered = RegisterType<NavMeshSurface>("NavMeshSurface");

// Unit axis i of a matrix and the scale along it.
Vector3 UnitAxis(const glm::mat4& m, int i, float& scale) {
  const Vector3 v(m[i]);
  scale = glm::length(v);
  // A collapsed axis has no direction to normalise, so world axis i stands in; the tiny scale
  // still makes the box flat along it.
  if (scale > 1e-12f) return v / scale;
  Vector3 unit(0);
  unit[i] = 1;
  return unit;
}

// A rigid frame at `origin` with the matrix's unit axes (no scale).
glm::mat4 RigidFrame(const Vector3 axes[3], const Vector3& origin) {
  glm::mat4 frame(1.0f);
  for (int i = 0; i < 3; ++i) frame[i] = glm::vec4(axes[i], 0);
  frame[3] = glm::vec4(origin, 1);
  return frame;
}

// Spheres and capsules bake as the boxes that enclose them, scaled as their colliders scale:
// a sphere's radius by the largest axis, a capsule's radius by the larger cross axis.
void AddRound(NavMeshGeometry& geometry, const glm::mat4& m, const Vector3& center, float radius, float height,
              int axis, bool obstacle) {
  // Scale is split from rotation so that the box size can follow the collider's own scaling rule
  // instead of being stretched per axis by the matrix.
  float scale[3];
  Vector3 axes[3];
  for (int i = 0; i < 3; ++i) axes[i] = UnitAxis(m, i, scale[i]);
  const Vector3 origin(m * glm::vec4(center, 1));
  Vector3 size;
  // A negative axis means a sphere: radius 0.5 under scale (1, 2, 3) gives a cube of side 3.
  if (axis < 0) {
    size = Vector3(2 * radius * std::max({scale[0], scale[1], scale[2]}));
  } else {
    // Radius 0.5, height 2, axis 1 and scale (1, 3, 2) give cross 1 and size (2, 6, 2). A height
    // below the diameter is raised to it.
    const float cross = radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    size = Vector3(2 * cross);
    size[axis] = std::max(height * scale[axis], 2 * cross);
  }
  geometry.AddBox(RigidFrame(axes, origin), Vector3(0), size, obstacle);
}

// Filled by position, so the order must match NavMeshBuildSettings; all fields are floats, and a
// swap would still compile.
NavMeshBuildSettings SettingsOf(const NavMeshSurface& s) {
  return {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight};
}

// The colliders a bake reads, in creation order.
std::vector<Collider*> BakedColliders(const NavMeshSurface& surface) {
  std::vector<Collider*> out;
  for (Collider* c : World::FindObjectsOfType<Collider>()) {
    if (!c->enabled() || c->isTrigger) continue;
    const int layer = c->gameObject().layer;
    if (surface.obstacleLayers.Contains(layer) || surface.walkableLayers.Contains(layer)) out.push_back(c);
  }
  return out;
}

std::vector<ObjectId> IdsOf(const std::vector<Collider*>& colliders) {
  std::vector<ObjectId> ids;
  ids.reserve(colliders.size());
  for (const Collider* c : colliders) ids.push_back(c->id());
  return ids;
}

// Exact comparison suits values that are only copied; any difference, NaN included, leads to a
// whole bake.
bool SameSettings(const NavMeshBuildSettings& a, const NavMeshBuildSettings& b) {
  return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
         a.agentMaxSlope == b.agentMaxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight;
}

// Compares the generation too, so ids that share an index but differ in generation count as
// different colliders.
bool Before(const ObjectId& a, const ObjectId& b) {
  return a.index < b.index || (a.index == b.index && a.generation < b.generation);
}

}  // namespace

// The colliders' triangles, and what each collider gave (for telling which tiles a change touches).
NavMeshGeometry NavMeshSurface::GatherGeometry(const std::vector<Collider*>& colliders,
                                               std::vector<BakedCollider>& baked) const {
  // Adds a record for every collider, even one that gives no triangles, in the order received.
  // FollowLevel compares ids position by position and would otherwise see a change each time.
  NavMeshGeometry geometry;
  baked.clear();
  baked.reserve(colliders.size());
  for (Collider* c : colliders) {
    const bool obstacle = obstacleLayers.Contains(c->gameObject().layer);
    const glm::mat4 m = c->transform().localToWorldMatrix();
    const int first = geometry.triangleCount();
    if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
      geometry.AddBox(m, c->center(), glm::abs(box->size()), obstacle);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
      AddRound(geometry, m, c->center(), std::abs(sphere->radius()), 0, -1, obstacle);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
      // A direction outside 0 to 2 becomes y, which also keeps a negative one from being read as a
      // sphere by AddRound.
      const int axis = capsule->direction() >= 0 && capsule->direction() <= 2 ? capsule->direction() : 1;
      AddRound(geometry, m, c->center(), std::abs(capsule->radius()), std::abs(capsule->height()), axis, obstacle);
    }
    const int end = geometry.triangleCount();
    // The hash covers world-space triangles, so a collider that moved under the same id is still
    // noticed by ChangedTiles.
    baked.push_back({c->id(), geometry.BoundsOf(first, end), geometry.HashOf(first, end), first < end});
  }
  return geometry;
}

// The tiles whose bake reads a collider that came, went or changed since `before`; false when
// a collider reaches more tiles than a mesh holds (a whole bake then says so).
bool NavMeshSurface::ChangedTiles(const std::vector<BakedCollider>& before, const std::vector<BakedCollider>& now,
                                  std::vector<NavTile>& tiles) const {
  auto byId = [](const BakedCollider* a, const BakedCollider* b) { return Before(a->id, b->id); };
  // Pointers into `before`, which must stay untouched until this returns; Bake replaces _bakedFrom
  // only afterwards.
  std::vector<const BakedCollider*> old;
  old.reserve(before.size());
  for (const BakedCollider& b : before) old.push_back(&b);
  std::sort(old.begin(), old.end(), byId);
  std::vector<bool> kept(old.size(), false);
  const NavMeshBuildSettings settings = SettingsOf(*this);
  bool fits = true;
  auto touch = [&](const BakedCollider& c) {
    // The call stands left of && so that it runs even after an earlier failure.
    if (c.hasTriangles) fits = AppendTilesTouching(c.bounds, settings, tiles) && fits;
  };
  for (const BakedCollider& c : now) {
    auto it = std::lower_bound(old.begin(), old.end(), &c, byId);
    if (it == old.end() || !((*it)->id == c.id)) {
      touch(c);
      continue;
    }
    kept[static_cast<std::size_t>(it - old.begin())] = true;
    if ((*it)->hash == c.hash) continue;
    // Both places need baking: a box moved from one tile to another must vanish from the first and
    // appear in the second.
    touch(**it);
    touch(c);
  }
  // Colliders not met in `now` are gone, and the tiles they used to touch must lose them.
  for (std::size_t i = 0; i < old.size(); ++i)
    if (!kept[i]) touch(*old[i]);
  return fits;
}

// Defined here, where NavMeshData and NavCrowd are complete types, as the unique_ptr members
// require.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
  t.Base<Behaviour>()
      .Field("walkableLayers", &NavMeshSurface::walkableLayers)
      .Field("obstacleLayers", &NavMeshSurface::obstacleLayers)
      .Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
      .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("cellHeight", &NavMeshSurface::cellHeight)
      .ReadOnly("hasNavMesh", &NavMeshSurface::hasNavMesh)
      .ReadOnly("polygonCount", &NavMeshSurface::polygonCount)
      .ReadOnly("bakeCount", &NavMeshSurface::bakeCount)
      .Method("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
      .Validate([](const NavMeshSurface& s, LoadContext& ctx) {
        // Reports the first bad setting inside the scope of its field, so the load error points at
        // that field.
        if (NavMeshSettingsProblem problem = CheckNavMeshSettings(SettingsOf(s)); problem.field) {
          auto scope = ctx.Enter(problem.field);
          ctx.Fail(problem.message);
        }
      });
}

int NavMeshSurface::polygonCount() const { return _data ? _data->polygonCount() : 0; }

bool NavMeshSurface::BuildNavMesh() { return Bake(false); }

bool NavMeshSurface::Bake(bool onlyChangedTiles) {
  // Set even if the bake fails, so EnsureBaked does not retry on every use but waits for a
  // collider change.
  _bakeTried = true;
  ++_bakeCount;
  _bakedFrame = Time::frameCount();
  // Read before gathering: changes up to here are part of this bake and need no other.
  _seenChange = LayerChanges::Latest(walkableLayers.value | obstacleLayers.value);
  const NavMeshBuildSettings settings = SettingsOf(*this);
  const std::vector<Collider*> colliders = BakedColliders(*this);
  std::vector<BakedCollider> baked;
  const NavMeshGeometry geometry = GatherGeometry(colliders, baked);
  std::string error;
  std::vector<NavTile> tiles;
  // The order matters: the settings are compared before _bakedSettings is overwritten, and
  // ChangedTiles reads _bakedFrom before it is replaced. If any condition fails, the whole mesh is
  // baked.
  const bool tiled =
      onlyChangedTiles && _data && SameSettings(settings, _bakedSettings) && ChangedTiles(_bakedFrom, baked, tiles);
  _bakedSettings = settings;
  if (tiled) {
    // Only the tiles a change touches are baked again; agents whose walk used them re-join.
    _bakedFrom = std::move(baked);
    // A rebuild can succeed and still leave no polygons, which counts as failure and has no error
    // text yet.
    if (RebuildNavMeshTiles(geometry, settings, tiles, *_data, error) && _data->polygonCount() > 0) {
      _crowd->ReleaseStale();
      return true;
    }
    if (error.empty()) error = "no walkable geometry on its walkable layers (nothing is left after the agent's size and slope)";
    // Agents leave the crowd before it is destroyed, and the crowd goes before the mesh it refers
    // to. With _data null, the next bake is a whole one.
    ReleaseAgents();
    _crowd.reset();
    _data.reset();
  } else {
    ReleaseAgents();
    _crowd.reset();
    _data.reset();
    _bakedFrom = std::move(baked);
    // Qualified because the plain name would find the member function.
    _data = engine::BuildNavMesh(geometry, settings, error);
  }
  if (!_data) {
    Debug::LogError("NavMeshSurface '" + gameObject().name + "': " + error + "; agents on it cannot move");
    return false;
  }
  _crowd = std::make_unique<NavCrowd>(*this, *_data, agentRadius);
  return true;
}

bool NavMeshSurface::EnsureBaked() {
  if (!_bakeTried) BuildNavMesh();
  else FollowLevel();
  return _data != nullptr;
}

void NavMeshSurface::FollowLevel() {
  const std::uint64_t latest = LayerChanges::Latest(walkableLayers.value | obstacleLayers.value);
  // A change later in the frame of a bake returns here without updating _seenChange, so the next
  // frame still sees it.
  if (latest == _seenChange || _bakedFrame == Time::frameCount()) return;
  _seenChange = latest;
  // A toggle and its undo leave the set as it was.
  const std::vector<ObjectId> ids = IdsOf(BakedColliders(*this));
  bool same = ids.size() == _bakedFrom.size();
  // Both lists are in creation order, so comparing by position is enough; it stops at the first
  // difference.
  for (std::size_t i = 0; same && i < ids.size(); ++i) same = ids[i] == _bakedFrom[i].id;
  if (!same) Bake(true);
}

void NavMeshSurface::OnEnable() {
  // Keeps the surface from entering the registry twice.
  if (_registered) return;
  NavRegistry::Get().surfaces.push_back(this);
  _registered = true;
}

void NavMeshSurface::Start() { EnsureBaked(); }

void NavMeshSurface::OnDisable() {
  // Only the agents are let go; mesh and crowd stay, so enabling again needs no bake unless the
  // colliders changed.
  ReleaseAgents();
  if (!_registered) return;
  std::erase(NavRegistry::Get().surfaces, this);
  _registered = false;
}

// Harmless after an earlier OnDisable, as the _registered flag makes the removal happen once.
void NavMeshSurface::OnDetached() { OnDisable(); }

void NavMeshSurface::ReleaseAgents() {
  // There is no crowd before the first bake or after a failed one.
  if (_crowd) _crowd->ReleaseAll();
}

}  // namespace engine
