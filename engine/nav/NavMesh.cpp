/*
 * Answers point and path queries by asking each registered surface and keeping the nearest hit,
 * and advances navigation from a Navigation phase hook. Surfaces and agents come from one shared
 * registry. A step first lets surfaces follow level changes, then places agents that are off the
 * mesh, then updates the crowds, so an agent dropped by a new bake can rejoin and move in the same
 * step.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavRegistry.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

const bool kHooked = Runtime::AddHook(FramePhase::Navigation, 0, [] { NavMesh::Step(Time::deltaTime()); });

}  // namespace

NavRegistry& NavRegistry::Get() {
  static NavRegistry registry;
  static const bool registered = Statics::Register([] {
    registry.surfaces.clear();
    registry.agents.clear();
  });
  (void)registered;
  return registry;
}

std::optional<NavMeshHit> NavMesh::SamplePosition(const Vector3& point, float maxDistance, int areaMask) {
  std::optional<NavMeshHit> best;
  for (NavMeshSurface* surface : NavRegistry::Get().surfaces) {
    if (!surface->EnsureBaked()) continue;
    // Only a strictly smaller distance replaces the hit, so of two surfaces both 0.5 away the
    // earlier in the registry wins.
    if (auto hit = surface->_data->Nearest(point, maxDistance, areaMask); hit && (!best || hit->distance < best->distance))
      best = NavMeshHit{hit->position, hit->distance};
  }
  return best;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
  // Reset before the search, so an early return leaves no corners from a previous call.
  path.corners.clear();
  path.status = NavMeshPathStatus::PathInvalid;
  NavMeshSurface* best = nullptr;
  std::optional<NavMeshPoint> start;
  for (NavMeshSurface* surface : NavRegistry::Get().surfaces) {
    if (!surface->EnsureBaked()) continue;
    if (auto hit = surface->_data->Nearest(source, kPathStartDistance, areaMask); hit && (!start || hit->distance < start->distance))
      best = surface, start = hit;
  }
  if (!best) return false;
  path.status = best->_data->FindPath(*start, target, areaMask, kPathEndTolerance, path.corners);
  return path.status != NavMeshPathStatus::PathInvalid;
}

void NavMesh::FollowLevel() {
  // A bake neither adds nor removes registry entries.
  NavRegistry& registry = NavRegistry::Get();
  // A surface that has not tried to bake is skipped here; its first bake is left to EnsureBaked.
  for (std::size_t i = 0; i < registry.surfaces.size(); ++i)
    if (registry.surfaces[i]->_bakeTried) registry.surfaces[i]->FollowLevel();
}

void NavMesh::Step(float deltaTime) {
  // The negated test also turns away a NaN time, which "deltaTime <= 0" would let through.
  if (!(deltaTime > 0)) return;
  FollowLevel();
  NavRegistry& registry = NavRegistry::Get();
  // Joining neither adds nor removes registry entries, so plain index walks are safe here.
  for (std::size_t i = 0; i < registry.agents.size(); ++i)
    if (!registry.agents[i]->isOnNavMesh()) registry.agents[i]->TryJoin();
  for (std::size_t i = 0; i < registry.surfaces.size(); ++i)
    if (NavCrowd* crowd = registry.surfaces[i]->_crowd.get()) crowd->Update(deltaTime);
}

}  // namespace engine
