#pragma once
// A navigation mesh baked with Recast from the scene's colliders, and the crowd that moves the
// agents standing on it. Bakes in its Start or at the first navigation use before that (an agent
// order, a sample), from every enabled, solid (non-trigger) collider on an active object whose
// layer is in walkableLayers or obstacleLayers. Boxes bake as their 12 triangles; spheres and
// capsules as the boxes that enclose them, turned with their transform.
//
// The mesh follows the level: when that set of colliders changes (a collider on one of its layers
// is enabled, disabled, added or removed, or its object activated or deactivated), the surface
// bakes again at the next navigation use (an order, a warp, a sample, or the frame's navigation
// step), at most once per frame; a change after that frame's bake is taken at the next frame.
// Such a re-bake bakes only the mesh tiles that the changed colliders touch (where they were and
// where they are); agents on other tiles walk on undisturbed. Moving or resizing a collider does
// not re-bake (call BuildNavMesh).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

template <class C> class TypeBuilder;
class Collider;
class NavCrowd;
class NavMeshAgent;
class NavMeshData;

class NavMeshSurface final : public Behaviour {
 public:
  NavMeshSurface();
  ~NavMeshSurface() override;

  /// Layers whose colliders are walked on (their tops, where flat enough). Default: every layer.
  LayerMask walkableLayers{0xFFFFFFFFu};
  /// Layers whose colliders are solid and cut out of the mesh, widened by agentRadius. A layer
  /// in both masks counts as an obstacle. Default: none.
  LayerMask obstacleLayers{};
  /// Clearance kept from walls and obstacles, world units.
  float agentRadius = 0.5f;
  /// Headroom an agent needs, world units.
  float agentHeight = 2.0f;
  /// Highest step an agent climbs, world units.
  float agentMaxClimb = 0.4f;
  /// Steepest walkable slope, degrees in [0, 90).
  float agentMaxSlope = 45.0f;
  /// Horizontal cell of the bake, world units (smaller: finer and slower).
  float cellSize = 1.0f / 6.0f;
  /// Vertical cell of the bake, world units.
  float cellHeight = 0.1f;

  /// Bakes now from the current colliders, replacing an earlier mesh. Agents on the old mesh are
  /// placed on the new one at the next navigation step and keep their destinations. False,
  /// with one error naming the surface, when no walkable mesh results.
  bool BuildNavMesh();
  /// True once a bake produced a mesh.
  bool hasNavMesh() const { return _data != nullptr; }
  /// Polygons of the baked mesh; 0 without one.
  int polygonCount() const;
  /// Bakes made so far (the first one, BuildNavMesh calls and re-bakes after level changes).
  int bakeCount() const { return _bakeCount; }

  static void Reflect(TypeBuilder<NavMeshSurface>& t);

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDetached() override;

 private:
  friend class NavMesh;
  friend class NavMeshAgent;
  /// What one collider gave the last bake.
  struct BakedCollider {
    ObjectId id;
    NavBounds bounds;
    std::uint64_t hash;
    bool hasTriangles;
  };
  /// Bakes the whole mesh, or only the tiles changed colliders touch (when a mesh with the same
  /// settings exists).
  bool Bake(bool onlyChangedTiles);
  NavMeshGeometry GatherGeometry(const std::vector<Collider*>& colliders, std::vector<BakedCollider>& baked) const;
  bool ChangedTiles(const std::vector<BakedCollider>& before, const std::vector<BakedCollider>& now,
                    std::vector<NavTile>& tiles) const;
  /// Bakes on first use, and again when its colliders changed (at most once per frame); true
  /// when a mesh exists.
  bool EnsureBaked();
  /// Bakes again if the colliders it was baked from changed and it has not baked this frame.
  void FollowLevel();
  void ReleaseAgents();

  std::unique_ptr<NavMeshData> _data;
  std::unique_ptr<NavCrowd> _crowd;
  bool _bakeTried = false;
  bool _registered = false;
  std::vector<BakedCollider> _bakedFrom;  // the colliders of the last bake, in creation order
  NavMeshBuildSettings _bakedSettings;
  std::uint64_t _seenChange = 0;          // newest change on its layers already looked at
  std::int64_t _bakedFrame = -1;
  int _bakeCount = 0;
};

}  // namespace engine
