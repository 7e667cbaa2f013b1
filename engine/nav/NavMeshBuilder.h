#pragma once
// Bakes a navigation mesh with Recast from world-space triangles: walkable ones (floors, and
// anything else on the surface's walkable layers) and obstacle ones, which are solid and whose
// footprint, widened by the agent radius, is cut out of the mesh. The mesh is cut into square
// tiles on a grid fixed to the world origin, so a change re-bakes only the tiles it touches.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

/// Bake settings in world units and degrees (see NavMeshSurface for their meaning).
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float cellSize = 1.0f / 6.0f;
  float cellHeight = 0.1f;
};

/// Cells along a tile's side. Measured on the camp: smaller tiles re-bake a zone for less but
/// add border cells to every bake.
constexpr int kNavTileCells = 128;

/// A tile's place on the grid (x along world x, z along world z; tile (0, 0) starts at the origin).
using NavTile = std::pair<int, int>;

/// World-space bounds of some geometry.
struct NavBounds {
  Vector3 min{0}, max{0};
};

/// The triangles to bake, gathered from colliders.
class NavMeshGeometry {
 public:
  /// A box of `size` around `center` in the local space of `localToWorld` (rotation and scale
  /// applied): 12 triangles facing outwards, even under a mirroring scale.
  void AddBox(const glm::mat4& localToWorld, const Vector3& center, const Vector3& size, bool obstacle);

  bool hasWalkable() const { return _walkableTriangles > 0; }
  int triangleCount() const { return static_cast<int>(_areas.size()); }
  /// Bounds and a hash of the triangles [first, end) (with their kind): what a bake reads of them.
  NavBounds BoundsOf(int first, int end) const;
  std::uint64_t HashOf(int first, int end) const;

 private:
  friend class NavTileBaker;
  struct Obstacle {
    std::vector<float> footprint;  // convex outline in xz, as (x, y, z) triples
    float minY, maxY;
  };
  std::vector<float> _vertices;        // (x, y, z) triples
  std::vector<int> _triangles;         // vertex index triples
  std::vector<unsigned char> _areas;   // per triangle: Recast's walkable or null area
  std::vector<Obstacle> _obstacles;
  int _walkableTriangles = 0;
};

/// The first setting out of range: its field name (null when all are fine) and what is wrong.
struct NavMeshSettingsProblem {
  const char* field = nullptr;
  std::string message;
};
NavMeshSettingsProblem CheckNavMeshSettings(const NavMeshBuildSettings& settings);

/// Runs the Recast pipeline on every tile the geometry touches. Null with `error` set when nothing
/// walkable results or a setting is out of range.
std::unique_ptr<NavMeshData> BuildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                          std::string& error);

/// The tiles whose bake reads geometry within `bounds` (their cells and their border of
/// agentRadius + 3 cells), appended to `tiles`. False, appending nothing, when the bounds are not
/// finite or reach more tiles than a mesh holds.
bool AppendTilesTouching(const NavBounds& bounds, const NavMeshBuildSettings& settings, std::vector<NavTile>& tiles);

/// Bakes `tiles` again from the whole geometry and puts them in `mesh` (made by BuildNavMesh with
/// the same settings) in place of the old ones; a tile left without polygons is removed. Polygon
/// refs on other tiles stay valid. False with `error` set when a tile fails (the tiles done so
/// far are kept).
bool RebuildNavMeshTiles(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                         const std::vector<NavTile>& tiles, NavMeshData& mesh, std::string& error);

}  // namespace engine
