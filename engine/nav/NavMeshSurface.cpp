#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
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
  float scale[3];
  Vector3 axes[3];
  for (int i = 0; i < 3; ++i) axes[i] = UnitAxis(m, i, scale[i]);
  const Vector3 origin(m * glm::vec4(center, 1));
  Vector3 size;
  if (axis < 0) {
    size = Vector3(2 * radius * std::max({scale[0], scale[1], scale[2]}));
  } else {
    const float cross = radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    size = Vector3(2 * cross);
    size[axis] = std::max(height * scale[axis], 2 * cross);
  }
  geometry.AddBox(RigidFrame(axes, origin), Vector3(0), size, obstacle);
}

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

NavMeshGeometry GatherGeometry(const NavMeshSurface& surface, const std::vector<Collider*>& colliders) {
  NavMeshGeometry geometry;
  for (Collider* c : colliders) {
    const bool obstacle = surface.obstacleLayers.Contains(c->gameObject().layer);
    const glm::mat4 m = c->transform().localToWorldMatrix();
    if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
      geometry.AddBox(m, c->center(), glm::abs(box->size()), obstacle);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
      AddRound(geometry, m, c->center(), std::abs(sphere->radius()), 0, -1, obstacle);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
      const int axis = capsule->direction() >= 0 && capsule->direction() <= 2 ? capsule->direction() : 1;
      AddRound(geometry, m, c->center(), std::abs(capsule->radius()), std::abs(capsule->height()), axis, obstacle);
    }
  }
  return geometry;
}

}  // namespace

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
        if (NavMeshSettingsProblem problem = CheckNavMeshSettings(SettingsOf(s)); problem.field) {
          auto scope = ctx.Enter(problem.field);
          ctx.Fail(problem.message);
        }
      });
}

int NavMeshSurface::polygonCount() const { return _data ? _data->polygonCount() : 0; }

bool NavMeshSurface::BuildNavMesh() {
  _bakeTried = true;
  ++_bakeCount;
  _bakedFrame = Time::frameCount();
  _seenChange = LayerChanges::Latest(walkableLayers.value | obstacleLayers.value);
  ReleaseAgents();
  _crowd.reset();
  _data.reset();
  const std::vector<Collider*> colliders = BakedColliders(*this);
  _bakedFrom = IdsOf(colliders);
  std::string error;
  _data = engine::BuildNavMesh(GatherGeometry(*this, colliders), SettingsOf(*this), error);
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
  if (latest == _seenChange || _bakedFrame == Time::frameCount()) return;
  _seenChange = latest;
  if (IdsOf(BakedColliders(*this)) != _bakedFrom) BuildNavMesh();  // a toggle and its undo leave it as it was
}

void NavMeshSurface::OnEnable() {
  if (_registered) return;
  NavRegistry::Get().surfaces.push_back(this);
  _registered = true;
}

void NavMeshSurface::Start() { EnsureBaked(); }

void NavMeshSurface::OnDisable() {
  ReleaseAgents();
  if (!_registered) return;
  std::erase(NavRegistry::Get().surfaces, this);
  _registered = false;
}

void NavMeshSurface::OnDetached() { OnDisable(); }

void NavMeshSurface::ReleaseAgents() {
  if (_crowd) _crowd->ReleaseAll();
}

}  // namespace engine
