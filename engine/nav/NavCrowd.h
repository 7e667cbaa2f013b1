#pragma once
// The DetourCrowd of one surface and the agents in it (in joining order). Owned by the surface;
// agents hold their slot index and are told when the crowd goes away.
#include <vector>

#include <DetourCrowd.h>

#include "engine/core/Math.h"

namespace engine {

class NavMeshAgent;
class NavMeshData;
class NavMeshSurface;

class NavCrowd {
 public:
  /// `maxAgentRadius` sizes the crowd's neighbour grid (world units).
  NavCrowd(NavMeshSurface& owner, NavMeshData& data, float maxAgentRadius);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  /// Puts `agent` into the crowd at a mesh point; grows the crowd when full. False when Detour
  /// refuses the point.
  bool Add(NavMeshAgent& agent, const Vector3& meshPosition);
  /// Takes `agent` out (no-op when it is not in).
  void Remove(NavMeshAgent& agent);
  /// Syncs settings and outside moves in, advances the crowd by `deltaTime` seconds, writes
  /// positions and rotations out.
  void Update(float deltaTime);
  /// Takes every agent out, telling each it is off the mesh (keeping its destination).
  void ReleaseAll();
  /// After some tiles of the mesh were baked again: takes out, as ReleaseAll does, every agent
  /// whose walk used a polygon that is gone, or whose path was pending, partial or failed; they
  /// re-join and ask for their paths at the next step. The others keep walking.
  void ReleaseStale();
  /// Called during Update by an agent that was moved off the mesh: it leaves after the update.
  void MarkLost(NavMeshAgent& agent) { _lost.push_back(&agent); }

  dtCrowd& crowd() { return *_crowd; }
  NavMeshData& data() { return _data; }

 private:
  void Grow();
  static void ConfigureAvoidance(dtCrowd& crowd);

  NavMeshSurface& _owner;
  NavMeshData& _data;
  float _maxAgentRadius;
  int _capacity;
  dtCrowd* _crowd;
  std::vector<NavMeshAgent*> _agents;
  std::vector<NavMeshAgent*> _lost;  // scratch: agents moved off the mesh during Update
};

}  // namespace engine
