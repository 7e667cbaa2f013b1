#pragma once
// A baked navigation mesh (Detour tiles on a grid fixed to the world origin) with the query object
// that searches it. Owned by its NavMeshSurface.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/NavMesh.h"

namespace engine {

/// A mesh point with the polygon it lies on.
struct NavMeshPoint {
  dtPolyRef polygon = 0;
  Vector3 position{0};
  float distance = 0;
};

class NavMeshData {
 public:
  /// An empty mesh of square tiles `tileWidth` world units a side, for up to `maxTiles` tiles of
  /// up to `maxTilePolygons` polygons. Null with `error` set when Detour refuses the sizes.
  static std::unique_ptr<NavMeshData> CreateTiled(float tileWidth, int maxTiles, int maxTilePolygons, std::string& error);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  dtNavMesh& mesh() { return *_mesh; }
  int polygonCount() const { return _polygonCount; }
  int tileCount() const { return _tileCount; }

  /// Puts tile data made by dtCreateNavMeshData for grid place (x, z) in place of the tile there
  /// (taking ownership: freed with dtFree, also on failure); null data only removes the old tile.
  /// Refs to polygons of the old tile become invalid. False with `error` set when Detour refuses.
  bool SetTile(int x, int z, unsigned char* tileData, int tileSize, std::string& error);
  /// True while `polygon` names a polygon of the current tiles.
  bool IsValid(dtPolyRef polygon) const { return _mesh->isValidPolyRef(polygon); }

  /// Nearest mesh point to `point` within `maxDistance` (3D), over the areas in `areaMask`.
  std::optional<NavMeshPoint> Nearest(const Vector3& point, float maxDistance, int areaMask = NavMesh::AllAreas) const;
  /// The corners of the way from `start` (a point of this mesh) to the mesh point nearest
  /// `target` into `corners` (cleared first). Complete when that point lies within `tolerance`
  /// of the target and is reached; partial otherwise; invalid when the search fails.
  NavMeshPathStatus FindPath(const NavMeshPoint& start, const Vector3& target, int areaMask, float tolerance,
                             std::vector<Vector3>& corners) const;
  /// Length of the straight path from `start` through the polygon corridor `path` to `end`
  /// (world units); the straight distance when the corridor is empty.
  float PathLength(const Vector3& start, const Vector3& end, const dtPolyRef* path, int pathCount) const;

 private:
  NavMeshData() = default;
  void Recount();

  dtNavMesh* _mesh = nullptr;
  dtNavMeshQuery* _query = nullptr;
  int _polygonCount = 0;
  int _tileCount = 0;
  float _boundsMin[3] = {0, 0, 0};  // of every tile, for clamping search boxes
  float _boundsMax[3] = {0, 0, 0};
};

}  // namespace engine
