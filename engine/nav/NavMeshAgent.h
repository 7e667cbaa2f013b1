#pragma once
// A character that walks a navigation mesh by itself, moved by its surface's DetourCrowd at
// frame step 5 (after Update). It joins the mesh at the nearest point to where it stands, at
// the first navigation step or order after it is enabled; a disabled agent leaves the crowd,
// forgets its path and does not move.
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class dtCrowd;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

template <class C> class TypeBuilder;
class NavCrowd;
class NavMeshSurface;
struct NavMeshPoint;

/// How hard an agent steers round other agents; None walks through them.
enum class AvoidanceQuality { None, Low, Medium, Good, High };

class NavMeshAgent final : public Behaviour {
 public:
  /// Top speed, world units per second.
  float speed = 3.5f;
  /// Fastest turn towards the motion (with updateRotation), degrees per second.
  float angularSpeed = 120.0f;
  /// Largest change of velocity, world units per second².
  float acceleration = 8.0f;
  /// The agent stops once the path left is this short, world units.
  float stoppingDistance = 0.0f;
  /// Size used to keep agents apart, world units.
  float radius = 0.5f;
  float height = 2.0f;
  /// Height of the transform above the mesh point, world units.
  float baseOffset = 0.0f;
  /// Write the agent's position to the transform each frame.
  bool updatePosition = true;
  /// Turn the transform about the vertical towards its motion, at angularSpeed.
  bool updateRotation = true;
  AvoidanceQuality avoidance = AvoidanceQuality::Good;
  /// How far from an ordered destination the agent looks for the mesh point to walk to
  /// (3D distance, world units).
  float sampleDistance = 10.0f;
  /// Holds the agent where it is (braking at `acceleration`) without forgetting its path.
  bool isStopped = false;

  /// Orders a walk to the mesh point nearest `target` within sampleDistance. False, with one
  /// warning, when the agent is disabled, is not on a mesh, or no mesh lies that near the target;
  /// a refused order changes nothing: an agent under way keeps walking its previous order, an
  /// idle one stays idle (remainingDistance 0).
  bool SetDestination(const Vector3& target);
  /// The target of the current order; the agent's position without one.
  Vector3 destination() const;
  /// Forgets the current order; the agent brakes to a halt.
  void ResetPath();
  /// Moves the agent at once to the mesh point nearest `position` (within 2 units, or its
  /// height if larger), forgetting its order. False, with one warning, when none is that near
  /// or the agent is disabled.
  bool Warp(const Vector3& position);

  /// Length of the path left, world units: infinity while the path is pending (or after it
  /// failed), 0 without an order; at most stoppingDistance once arrived (unless pushed away).
  float remainingDistance() const;
  /// True from an order until its path is fully computed.
  bool pathPending() const;
  /// True while the agent has a computed path for its order (kept after arrival).
  bool hasPath() const;
  /// The agent's velocity, world units per second; zero off the mesh.
  Vector3 velocity() const;
  /// True while the agent stands in a crowd on a mesh.
  bool isOnNavMesh() const;
  /// True while the agent, at rest with no walker near, stands outside its crowd's update
  /// (docs/engine/nav.md); it is on the mesh all the same.
  bool isResting() const { return _resting; }

  static void Reflect(TypeBuilder<NavMeshAgent>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDetached() override;

 private:
  friend class NavCrowd;
  friend class NavMesh;

  /// Joins the nearest surface's crowd where the agent stands; true when on a mesh.
  bool TryJoin();
  void Leave();
  /// The enabled surface whose mesh passes nearest `point`, within placementDistance; null when none.
  NavMeshSurface* NearestSurface(const Vector3& point, NavMeshPoint& hit) const;
  /// Called by the crowd: the agent is now in slot `index` of `surface`'s crowd.
  void Joined(NavMeshSurface& surface, int index);
  void FillParams(dtCrowdAgentParams& params) const;
  /// Copies changed settings into the agent's crowd slot.
  void SyncParams(dtCrowd& crowd) const;
  /// Moves the crowd entry to the mesh point nearest `point` (an outside move of the transform).
  void Relocate(NavCrowd& crowd, const Vector3& point);
  /// Called by the crowd that goes away: off the mesh, order kept for the next join.
  void Dropped();
  /// Frame step, before and after the crowd update.
  void PreStep(NavCrowd& crowd);
  void PostStep(NavCrowd& crowd, float deltaTime);
  /// The agent's crowd entry; null off the mesh.
  const dtCrowdAgent* crowdAgent() const;
  /// Sends the stored destination to the crowd; false when no mesh lies near it.
  bool RequestTarget();
  void WriteTransform(const Vector3& meshPosition);
  Vector3 standingPoint() const;
  float placementDistance() const;
  /// Path left below which the agent steers straight for its end (world units).
  float FinalStretch() const;
  float DistanceLeft() const;
  /// Free to leave the crowd's update: still through the last step, with neither a target in the
  /// crowd nor a velocity (see NavCrowd::Settle).
  bool CanRest(NavCrowd& crowd) const;
  /// Nothing for the avoidance near `a`: no wall edge facing it in its neighbour range, and no
  /// neighbour on a collision course with its wanted velocity within the avoidance's horizon.
  static bool Alone(dtCrowd& crowd, const dtCrowdAgent& a);

  NavMeshSurface* _surface = nullptr;  // cleared by the surface before it goes away
  int _index = -1;                     // slot in the surface's crowd
  Vector3 _destination{0};
  bool _hasOrder = false;
  bool _arrived = false;
  bool _finalStretch = false;          // on the last stretch: no avoidance
  bool _orderLost = false;             // order kept while off the mesh, renewed on joining
  // The last crowd step found nothing to steer round (no wall edge facing it, no agent on a
  // collision course): the agent walks its path without sampling velocities.
  bool _alone = false;
  // The last crowd step found the path's end in straight line (its only corner): the crowd's
  // shortcut search towards that corner could only find the polygons the path already holds.
  bool _straight = false;
  // Arrived and at rest: the crowd holds no target for it (so it skips the agent's corners and
  // path upkeep); the walk's end is kept here, and a push away from it asks for the path again.
  bool _parked = false;
  Vector3 _parkedEnd{0};
  bool _resting = false;               // in the crowd, its slot switched off (NavCrowd)
  bool _still = false;                 // the last crowd step left it where it stood
  Vector3 _stepEnd{std::numeric_limits<float>::quiet_NaN()};  // where the last crowd step left it
  bool _registered = false;
  Vector3 _written{std::numeric_limits<float>::quiet_NaN()};  // last position written to the transform
};

}  // namespace engine
