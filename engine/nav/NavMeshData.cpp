/*
 * Owns a tiled Detour mesh with one query object and answers nearest-point, path and length
 * questions on it. CreateTiled must succeed first; SetTile then fills or empties grid places, and
 * after each change Recount refreshes the counts and bounds. Nearest clamps its search box to
 * those bounds, and FindPath uses Nearest to put its target on the mesh, so stale bounds would
 * make both miss polygons. The const searches share the query's node pool, so they must not run on
 * several threads at once.
 */
#include "engine/nav/NavMeshData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <DetourAlloc.h>
#include <DetourCommon.h>

namespace engine {
namespace {

// Search nodes of a path query (tile borders cut polygons, so paths cross more of them).
constexpr int kQueryNodes = 4096;
// Search boxes are clamped to the tiles' bounds widened by this much (world units): Detour walks
// every tile place a box covers.
constexpr float kBoundsMargin = 1.0f;

// Keeps the polygon whose closest point lies nearest the query point; ties keep the first found,
// and Detour reports polygons in a fixed order, so the answer is deterministic.
class NearestPolygon final : public dtPolyQuery {
 public:
  NearestPolygon(const dtNavMeshQuery& query, const float* point) : _query(query), _point(point) {}
  // Detour may call this several times in one search, a batch of polygons each time, so the best
  // result lives in members and carries over between batches.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      bool over = false;
      if (dtStatusFailed(_query.closestPointOnPoly(refs[i], _point, closest, &over))) continue;
      const float d2 = dtVdistSqr(closest, _point);
      if (d2 < bestDistance2) {
        bestDistance2 = d2;
        best = refs[i];
        dtVcopy(bestPoint, closest);
      }
    }
  }
  dtPolyRef best = 0;
  // Infinity lets the first measured polygon win at any distance; `best` stays 0, Detour's null
  // ref, when none was measured.
  float bestDistance2 = std::numeric_limits<float>::infinity();
  float bestPoint[3] = {0, 0, 0};

 private:
  const dtNavMeshQuery& _query;
  const float* _point;
};

}  // namespace

std::unique_ptr<NavMeshData> NavMeshData::CreateTiled(float tileWidth, int maxTiles, int maxTilePolygons,
                                                      std::string& error) {
  // The constructor is private, which rules out make_unique. On the early returns below the
  // destructor frees whatever was allocated.
  std::unique_ptr<NavMeshData> data(new NavMeshData());
  data->_mesh = dtAllocNavMesh();
  data->_query = dtAllocNavMeshQuery();
  if (!data->_mesh || !data->_query) {
    error = "out of memory for the navigation mesh";
    return nullptr;
  }
  // Zeroing also sets the grid's origin to (0, 0, 0), which fixes tile (0, 0) to the world origin.
  dtNavMeshParams params{};
  params.tileWidth = tileWidth;
  params.tileHeight = tileWidth;
  params.maxTiles = maxTiles;
  params.maxPolys = maxTilePolygons;
  // With 32-bit refs, Detour packs tile index, polygon index and a salt into one number, and init
  // fails when the two limits leave too few bits for the salt.
  if (dtStatusFailed(data->_mesh->init(&params))) {
    error = "Detour refused the mesh's tile sizes";
    return nullptr;
  }
  if (dtStatusFailed(data->_query->init(data->_mesh, kQueryNodes))) {
    error = "Detour could not create a query for the mesh";
    return nullptr;
  }
  return data;
}

bool NavMeshData::SetTile(int x, int z, unsigned char* tileData, int tileSize, std::string& error) {
  // The old tile goes first because Detour refuses a tile at an occupied place. If adding then
  // fails, the place stays empty.
  if (const dtTileRef old = _mesh->getTileRefAt(x, z, 0)) _mesh->removeTile(old, nullptr, nullptr);
  bool added = true;
  if (tileData && dtStatusFailed(_mesh->addTile(tileData, tileSize, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(tileData);  // addTile does not take ownership when it fails
    error = "Detour refused a baked tile";
    added = false;
  }
  // Needed after a failure too, as the old tile is already gone.
  Recount();
  return added;
}

// Rebuilds everything from scratch, since removing a tile can shrink the bounds. With no tiles the
// bounds keep their old values, so readers must check _tileCount first, as Nearest does.
void NavMeshData::Recount() {
  _polygonCount = _tileCount = 0;
  // The const reference selects Detour's public getTile; the non-const overload is private.
  const dtNavMesh& mesh = *_mesh;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // Slots without a header hold no tile.
    if (!tile || !tile->header) continue;
    const dtMeshHeader& h = *tile->header;
    if (_tileCount++ == 0) {
      dtVcopy(_boundsMin, h.bmin);
      dtVcopy(_boundsMax, h.bmax);
    } else {
      dtVmin(_boundsMin, h.bmin);
      dtVmax(_boundsMax, h.bmax);
    }
    _polygonCount += h.polyCount;
  }
}

NavMeshData::~NavMeshData() {
  // The query points into the mesh, so it goes first. Both calls accept null, as left by a failed
  // CreateTiled.
  dtFreeNavMeshQuery(_query);
  dtFreeNavMesh(_mesh);
}

std::optional<NavMeshPoint> NavMeshData::Nearest(const Vector3& point, float maxDistance, int areaMask) const {
  // Written as a negation so that a NaN distance is rejected along with negative ones.
  if (!(maxDistance >= 0) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
    return std::nullopt;
  if (_tileCount == 0) return std::nullopt;
  const float at[3] = {point.x, point.y, point.z};
  float center[3], halfExtents[3];
  // Cuts the box to the mesh on each axis. With tiles from 0 to 40, a point at 50 and maxDistance
  // 128, lo is -1 and hi is 41, giving centre 20 and half extent 21. With maxDistance 2, lo is 48
  // and hi is 41, so nothing is in reach.
  for (int i = 0; i < 3; ++i) {
    const float lo = std::max(at[i] - maxDistance, _boundsMin[i] - kBoundsMargin);
    const float hi = std::min(at[i] + maxDistance, _boundsMax[i] + kBoundsMargin);
    if (!(lo <= hi)) return std::nullopt;
    center[i] = 0.5f * (lo + hi);
    halfExtents[i] = 0.5f * (hi - lo);
  }
  dtQueryFilter filter;
  // Detour's polygon flags are 16 bits wide, so only the low 16 bits of the mask select areas.
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
  filter.setExcludeFlags(0);
  NearestPolygon nearest(*_query, at);
  _query->queryPolygons(center, halfExtents, &filter, &nearest);
  // The box reaches farther at its corners than the sphere asked for: at maxDistance 2, a point
  // off by 1.9 on two axes is inside the box but about 2.7 away.
  if (!nearest.best || nearest.bestDistance2 > maxDistance * maxDistance) return std::nullopt;
  return NavMeshPoint{nearest.best, Vector3(nearest.bestPoint[0], nearest.bestPoint[1], nearest.bestPoint[2]),
                      std::sqrt(nearest.bestDistance2)};
}

NavMeshPathStatus NavMeshData::FindPath(const NavMeshPoint& start, const Vector3& target, int areaMask, float tolerance,
                                        std::vector<Vector3>& corners) const {
  corners.clear();
  // Widening searches: a search box costs with its area, and most targets lie on the mesh.
  std::optional<NavMeshPoint> end;
  // A target 10 units off the mesh fails at 2 and is found at 16; beyond 128 the path is invalid.
  for (const float reach : {2.0f, 16.0f, 128.0f})
    if ((end = Nearest(target, reach, areaMask))) break;
  if (!end) return NavMeshPathStatus::PathInvalid;
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
  filter.setExcludeFlags(0);
  constexpr int kMaxPolygons = 256;
  dtPolyRef polygons[kMaxPolygons];
  int polygonCount = 0;
  const float from[3] = {start.position.x, start.position.y, start.position.z};
  float to[3] = {end->position.x, end->position.y, end->position.z};
  // When the target can't be reached, Detour still succeeds and returns the corridor to the
  // polygon it got closest with, so the last polygon has to be compared with the wanted one.
  const dtStatus found = _query->findPath(start.polygon, end->polygon, from, to, &filter, polygons, &polygonCount, kMaxPolygons);
  if (dtStatusFailed(found) || polygonCount == 0) return NavMeshPathStatus::PathInvalid;
  bool complete = polygons[polygonCount - 1] == end->polygon && end->distance <= tolerance;
  // Out of reach: the path ends at the point of its last polygon nearest the target.
  if (polygons[polygonCount - 1] != end->polygon) _query->closestPointOnPoly(polygons[polygonCount - 1], to, to, nullptr);
  constexpr int kMaxCorners = 128;
  float points[kMaxCorners * 3];
  int count = 0;
  const dtStatus straight = _query->findStraightPath(from, to, polygons, polygonCount, points, nullptr, nullptr, &count, kMaxCorners);
  if (dtStatusFailed(straight) || count == 0) return NavMeshPathStatus::PathInvalid;
  // A full buffer means the corners stop short of the target.
  if (dtStatusDetail(found, DT_BUFFER_TOO_SMALL) || dtStatusDetail(straight, DT_BUFFER_TOO_SMALL)) complete = false;
  // One spare slot for the corner doubled below, so a returned path has at least two corners.
  corners.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
  if (corners.size() == 1) corners.push_back(corners.front());  // start and end on one point
  return complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

float NavMeshData::PathLength(const Vector3& start, const Vector3& end, const dtPolyRef* path, int pathCount) const {
  if (pathCount <= 0) return math::Distance(start, end);
  constexpr int kMaxPoints = 64;
  float points[kMaxPoints * 3];
  int count = 0;
  const float from[3] = {start.x, start.y, start.z};
  const float to[3] = {end.x, end.y, end.z};
  const dtStatus status = _query->findStraightPath(from, to, path, pathCount, points, nullptr, nullptr, &count, kMaxPoints);
  if (dtStatusFailed(status) || count == 0) return math::Distance(start, end);
  // Detour moves the first point onto the corridor, so this adds the gap when `start` lies off it.
  // For start (0, 0, 0) and points (0, 0, 0), (3, 0, 0), (3, 0, 4) the sum is 0 + 3 + 4 = 7.
  float length = dtVdist(from, points);
  for (int i = 1; i < count; ++i) length += dtVdist(&points[(i - 1) * 3], &points[i * 3]);
  // A path longer than the buffer: the rest is counted as the straight line to its end.
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) length += dtVdist(&points[(count - 1) * 3], to);
  return length;
}

}  // namespace engine
