#pragma once
// The DetourCrowd of one surface and the agents in it (in joining order). Owned by the surface;
// agents hold their slot index and are told when the crowd goes away.
// Agents at rest with no walker near them (customers in a queue, soldiers waiting, helpers at
// their posts) rest: their slot stays theirs but is switched off, so the crowd's update skips
// them; a walker coming within its neighbour range, an order or a push wakes them again.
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
  /// Adds a Detour agent in a free slot (never a resting agent's); the slot, or -1.
  int AddAgent(const float* position, const dtCrowdAgentParams& params);
  /// Switches a resting agent's slot back on (no-op for an agent awake).
  void Wake(NavMeshAgent& agent);

  dtCrowd& crowd() { return *_crowd; }
  NavMeshData& data() { return _data; }

 private:
  void Grow();
  /// Puts agents at rest far from every walker to rest and wakes resting ones a walker nears;
  /// false when every agent rests.
  bool Settle();
  void Rest(NavMeshAgent& agent);
  /// Switches every resting slot on (true) or off again (false), round a Detour addAgent.
  void ShowResting(bool active);
  static void ConfigureAvoidance(dtCrowd& crowd);

  NavMeshSurface& _owner;
  NavMeshData& _data;
  float _maxAgentRadius;
  int _capacity;
  dtCrowd* _crowd;
  std::vector<NavMeshAgent*> _agents;
  std::vector<NavMeshAgent*> _lost;  // scratch: agents moved off the mesh during Update
  std::vector<NavMeshAgent*> _walkers;  // scratch: awake agents that may move this step
  std::vector<NavMeshAgent*> _calm;     // scratch: agents resting or free to rest
  int _resting = 0;                     // agents whose slot is switched off
};

}  // namespace engine
