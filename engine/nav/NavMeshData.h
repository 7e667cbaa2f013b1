#pragma once
// A baked navigation mesh (one Detour tile) with the query object that searches it.
// Owned by its NavMeshSurface.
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
  /// Takes ownership of tile data made by dtCreateNavMeshData (freed with dtFree, also on
  /// failure). Null with `error` set when Detour refuses it.
  static std::unique_ptr<NavMeshData> Create(unsigned char* tileData, int tileSize, std::string& error);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  dtNavMesh& mesh() { return *_mesh; }
  int polygonCount() const { return _polygonCount; }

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
  dtNavMesh* _mesh = nullptr;
  dtNavMeshQuery* _query = nullptr;
  int _polygonCount = 0;
};

}  // namespace engine
