#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine {
namespace {

// Recast's fixed choices for one tile: regions smaller than kMinRegion² cells are dropped,
// below kMergeRegion² cells merged into neighbours; polygons of up to 6 vertices.
constexpr int kMinRegion = 8;
constexpr int kMergeRegion = 20;
constexpr int kVertsPerPoly = 6;
constexpr float kEdgeMaxLength = 12.0f;  // world units
constexpr float kEdgeMaxError = 1.3f;    // cells
// Rasterised cells round a tile, so erosion and obstacles near its edges see their neighbours.
constexpr int kBorderExtraCells = 3;
// Polygons of Recast's walkable area become Detour area 0, reachable with area mask bit 0.
constexpr unsigned char kWalkableArea = 0;
constexpr unsigned short kWalkableFlag = 1;
// A mesh holds up to 1024 tiles of up to 4096 polygons (Detour's 32-bit polygon refs keep 10 bits
// for the salt that tells a replaced tile's refs from the new ones).
constexpr int kMaxTiles = 1024;
constexpr int kMaxTilePolygons = 4096;

// Keeps Recast's first error message for the bake's own error.
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<std::size_t>(std::max(0, len)));
  }
};

struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// Convex hull (counter-clockwise) of points in the xz plane.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points) {
  std::sort(points.begin(), points.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.size() < 3) return {};
  auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vector2> hull(points.size() * 2);
  std::size_t k = 0;
  for (const Vector2& p : points) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull.size() >= 3 ? hull : std::vector<Vector2>{};
}

bool Positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

NavMeshSettingsProblem CheckNavMeshSettings(const NavMeshBuildSettings& s) {
  auto notNegative = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!Positive(s.cellSize)) return {"cellSize", "expected a value greater than zero"};
  if (!Positive(s.cellHeight)) return {"cellHeight", "expected a value greater than zero"};
  if (!Positive(s.agentHeight)) return {"agentHeight", "expected a value greater than zero"};
  if (!notNegative(s.agentRadius)) return {"agentRadius", "expected a value of zero or more"};
  if (!notNegative(s.agentMaxClimb)) return {"agentMaxClimb", "expected a value of zero or more"};
  if (!(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90)) return {"agentMaxSlope", "expected degrees in [0, 90)"};
  if (s.agentRadius / s.cellSize >= 254) return {"agentRadius", "expected less than 254 cells (raise cellSize)"};
  return {};
}

void NavMeshGeometry::AddBox(const glm::mat4& localToWorld, const Vector3& center, const Vector3& size, bool obstacle) {
  const Vector3 half = size * 0.5f;
  std::array<Vector3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    const Vector3 local = center + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    corners[static_cast<std::size_t>(i)] = Vector3(localToWorld * glm::vec4(local, 1));
  }
  const glm::mat3 linear(localToWorld);
  // Each face: its four corners (by index bits) in order round the face, and its local normal.
  struct Face { int a, b, c, d; Vector3 normal; };
  static constexpr std::array<Face, 6> kFaces{{{0, 2, 6, 4, {-1, 0, 0}}, {1, 3, 7, 5, {1, 0, 0}},
                                               {0, 1, 5, 4, {0, -1, 0}}, {2, 3, 7, 6, {0, 1, 0}},
                                               {0, 1, 3, 2, {0, 0, -1}}, {4, 5, 7, 6, {0, 0, 1}}}};
  const unsigned char area = obstacle ? RC_NULL_AREA : RC_WALKABLE_AREA;
  for (const Face& f : kFaces) {
    const Vector3 outward = linear * f.normal;
    const int quad[4] = {f.a, f.b, f.c, f.d};
    for (int t = 0; t < 2; ++t) {
      int i0 = quad[0], i1 = quad[1 + t], i2 = quad[2 + t];
      const Vector3& v0 = corners[static_cast<std::size_t>(i0)];
      const Vector3 n = glm::cross(corners[static_cast<std::size_t>(i1)] - v0, corners[static_cast<std::size_t>(i2)] - v0);
      if (glm::dot(n, outward) < 0) std::swap(i1, i2);
      const int base = static_cast<int>(_vertices.size() / 3);
      for (int index : {i0, i1, i2}) {
        const Vector3& v = corners[static_cast<std::size_t>(index)];
        _vertices.insert(_vertices.end(), {v.x, v.y, v.z});
      }
      _triangles.insert(_triangles.end(), {base, base + 1, base + 2});
      _areas.push_back(area);
      if (!obstacle) ++_walkableTriangles;
    }
  }
  if (!obstacle) return;
  std::vector<Vector2> flat;
  Obstacle o{{}, corners[0].y, corners[0].y};
  for (const Vector3& c : corners) {
    flat.emplace_back(c.x, c.z);
    o.minY = std::min(o.minY, c.y);
    o.maxY = std::max(o.maxY, c.y);
  }
  for (const Vector2& p : ConvexHull(std::move(flat))) o.footprint.insert(o.footprint.end(), {p.x, 0.0f, p.y});
  if (!o.footprint.empty()) _obstacles.push_back(std::move(o));
}

NavBounds NavMeshGeometry::BoundsOf(int first, int end) const {
  NavBounds b;
  if (first >= end) return b;
  const float* v = &_vertices[static_cast<std::size_t>(_triangles[static_cast<std::size_t>(first) * 3]) * 3];
  b.min = b.max = Vector3(v[0], v[1], v[2]);
  for (std::size_t i = static_cast<std::size_t>(first) * 3; i < static_cast<std::size_t>(end) * 3; ++i) {
    const float* p = &_vertices[static_cast<std::size_t>(_triangles[i]) * 3];
    b.min = glm::min(b.min, Vector3(p[0], p[1], p[2]));
    b.max = glm::max(b.max, Vector3(p[0], p[1], p[2]));
  }
  return b;
}

std::uint64_t NavMeshGeometry::HashOf(int first, int end) const {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes a bake reads
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  for (int t = first; t < end; ++t) {
    mix(&_areas[static_cast<std::size_t>(t)], 1);
    for (int k = 0; k < 3; ++k) mix(&_vertices[static_cast<std::size_t>(_triangles[static_cast<std::size_t>(t) * 3 + k]) * 3], 3 * sizeof(float));
  }
  return h;
}

// Bakes single tiles of one geometry: triangles are sorted into the tiles they reach once.
class NavTileBaker {
 public:
  NavTileBaker(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings)
      : _g(geometry), _s(settings), _tileWidth(static_cast<float>(kNavTileCells) * settings.cellSize),
        _border(static_cast<int>(std::ceil(settings.agentRadius / settings.cellSize)) + kBorderExtraCells),
        _walkableHeight(std::max(3, static_cast<int>(std::ceil(settings.agentHeight / settings.cellHeight)))),
        _walkableClimb(static_cast<int>(std::floor(settings.agentMaxClimb / settings.cellHeight))),
        _walkableRadius(static_cast<int>(std::ceil(settings.agentRadius / settings.cellSize))) {
    const int count = _g.triangleCount();
    _areas = _g._areas;
    rcClearUnwalkableTriangles(&_ctx, _s.agentMaxSlope, _g._vertices.data(), static_cast<int>(_g._vertices.size() / 3),
                               _g._triangles.data(), count, _areas.data());
    _bounds.resize(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t) _bounds[static_cast<std::size_t>(t)] = _g.BoundsOf(t, t + 1);
  }

  float tileWidth() const { return _tileWidth; }
  float borderWidth() const { return static_cast<float>(_border) * _s.cellSize; }

  // Every tile any triangle reaches, in grid order; false when one reaches more than a mesh holds.
  bool AllTiles(std::vector<NavTile>& tiles) const {
    for (const NavBounds& b : _bounds)
      if (!AppendTilesTouching(b, _s, tiles)) return false;
    SortUnique(tiles);
    return static_cast<int>(tiles.size()) <= kMaxTiles;
  }

  static void SortUnique(std::vector<NavTile>& tiles) {
    std::sort(tiles.begin(), tiles.end(), [](const NavTile& a, const NavTile& b) {
      return a.second < b.second || (a.second == b.second && a.first < b.first);
    });
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
  }

  // Bakes one tile into `data`; nullptr data (and true) when the tile has no polygons.
  bool Bake(const NavTile& tile, unsigned char*& data, int& size, std::string& error);

 private:
  bool Fail(const char* step, std::string& error) const {
    error = std::string("Recast failed to ") + step + (_ctx.firstError.empty() ? "" : ": " + _ctx.firstError);
    return false;
  }
  // The triangles reaching the tile's cells and border, without those that can bound no walkable
  // span (lying wholly more than two cells below every walkable triangle there: the undersides
  // of floors). Returns false when nothing walkable reaches the tile.
  bool Select(const float bmin[3], const float bmax[3], float& minY, float& maxY);

  const NavMeshGeometry& _g;
  const NavMeshBuildSettings& _s;
  BuildContext _ctx;
  float _tileWidth;
  int _border, _walkableHeight, _walkableClimb, _walkableRadius;
  std::vector<unsigned char> _areas;  // after the slope test
  std::vector<NavBounds> _bounds;     // per triangle
  std::vector<int> _picked, _tileTriangles;
  std::vector<unsigned char> _tileAreas;
};

bool NavTileBaker::Select(const float bmin[3], const float bmax[3], float& minY, float& maxY) {
  _picked.clear();
  float lowestWalkable = std::numeric_limits<float>::infinity();
  for (int t = 0; t < static_cast<int>(_bounds.size()); ++t) {
    const NavBounds& b = _bounds[static_cast<std::size_t>(t)];
    if (b.max.x < bmin[0] || b.min.x > bmax[0] || b.max.z < bmin[2] || b.min.z > bmax[2]) continue;
    _picked.push_back(t);
    if (_areas[static_cast<std::size_t>(t)] != RC_NULL_AREA) lowestWalkable = std::min(lowestWalkable, b.min.y);
  }
  if (!std::isfinite(lowestWalkable)) return false;
  const float floorLimit = lowestWalkable - 2.0f * _s.cellHeight;
  _tileTriangles.clear();
  _tileAreas.clear();
  minY = std::numeric_limits<float>::infinity();
  maxY = -minY;
  for (int t : _picked) {
    const NavBounds& b = _bounds[static_cast<std::size_t>(t)];
    if (b.max.y < floorLimit) continue;
    const int* tri = &_g._triangles[static_cast<std::size_t>(t) * 3];
    _tileTriangles.insert(_tileTriangles.end(), tri, tri + 3);
    _tileAreas.push_back(_areas[static_cast<std::size_t>(t)]);
    minY = std::min(minY, b.min.y);
    maxY = std::max(maxY, b.max.y);
  }
  return true;
}

bool NavTileBaker::Bake(const NavTile& tile, unsigned char*& data, int& size, std::string& error) {
  data = nullptr;
  size = 0;
  const float cs = _s.cellSize, ch = _s.cellHeight;
  const int cells = kNavTileCells + 2 * _border;
  float bmin[3] = {static_cast<float>(tile.first) * _tileWidth - borderWidth(), 0,
                   static_cast<float>(tile.second) * _tileWidth - borderWidth()};
  float bmax[3] = {bmin[0] + static_cast<float>(cells) * cs, 0, bmin[2] + static_cast<float>(cells) * cs};
  float minY = 0, maxY = 0;
  if (!Select(bmin, bmax, minY, maxY)) return true;
  // Recast puts a flat floor's span top on the cell above it. Floors on the cellHeight grid then
  // land mid-cell, and the finished mesh is lowered by half a cell: it lies within half a cell
  // of every floor, and on grid floors exactly.
  const float lift = 0.5f * ch;
  bmin[1] = std::floor(minY / ch) * ch - lift;
  bmax[1] = std::max(maxY, bmin[1] + ch);

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&_ctx, *solid, cells, cells, bmin, bmax, cs, ch))
    return Fail("create the heightfield", error);
  const float* verts = _g._vertices.data();
  const int vertexCount = static_cast<int>(_g._vertices.size() / 3);
  if (!rcRasterizeTriangles(&_ctx, verts, vertexCount, _tileTriangles.data(), _tileAreas.data(),
                            static_cast<int>(_tileAreas.size()), *solid, _walkableClimb))
    return Fail("rasterize the geometry", error);
  rcFilterLowHangingWalkableObstacles(&_ctx, _walkableClimb, *solid);
  // No ledge filter: erosion already keeps agentRadius from drops, and the filter would add a cell.
  rcFilterWalkableLowHeightSpans(&_ctx, _walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&_ctx, _walkableHeight, _walkableClimb, *solid, *compact))
    return Fail("compact the heightfield", error);
  solid.reset();
  if (compact->spanCount == 0) return true;
  // Every floor an agent there would touch the obstacle from: from its height below the
  // obstacle up to the obstacle's own top (a span's top lies up to one cell above its floor).
  for (const auto& o : _g._obstacles)
    rcMarkConvexPolyArea(&_ctx, o.footprint.data(), static_cast<int>(o.footprint.size() / 3), o.minY - _s.agentHeight,
                         o.maxY + ch, RC_NULL_AREA, *compact);
  if (_walkableRadius > 0 && !rcErodeWalkableArea(&_ctx, _walkableRadius, *compact))
    return Fail("erode the walkable area", error);
  // Monotone partitioning: no distance field and no watershed, which were 44 % of a bake of the
  // camp's open floors. (Layer partitioning costs as little there but minutes with hundreds of
  // obstacles.)
  if (!rcBuildRegionsMonotone(&_ctx, *compact, _border, kMinRegion * kMinRegion, kMergeRegion * kMergeRegion))
    return Fail("build regions", error);

  std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&_ctx, *compact, kEdgeMaxError, static_cast<int>(kEdgeMaxLength / cs), *contours))
    return Fail("build contours", error);
  if (contours->nconts == 0) return true;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&_ctx, *contours, kVertsPerPoly, *polys)) return Fail("build polygons", error);
  if (polys->npolys == 0) return true;
  if (polys->npolys > kMaxTilePolygons) {
    error = "a mesh tile has " + std::to_string(polys->npolys) + " polygons, more than " +
            std::to_string(kMaxTilePolygons) + "; use a larger cellSize";
    return false;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  // Heights are sampled every 6 cells; this Recast build misreads memory with sampling off (0).
  if (!detail || !rcBuildPolyMeshDetail(&_ctx, *polys, *compact, cs * 6.0f, ch, *detail))
    return Fail("build the detail mesh", error);

  for (int i = 0; i < polys->npolys; ++i) {
    const bool walkable = polys->areas[i] == RC_WALKABLE_AREA;
    polys->areas[i] = kWalkableArea;
    polys->flags[i] = walkable ? kWalkableFlag : 0;
  }
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = _s.agentHeight;
  params.walkableRadius = _s.agentRadius;
  params.walkableClimb = _s.agentMaxClimb;
  params.tileX = tile.first;
  params.tileY = tile.second;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.bmin[1] -= lift;
  params.bmax[1] -= lift;
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= lift;
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "Detour could not build a mesh tile (too many vertices: use a larger cellSize)";
    return false;
  }
  return true;
}

namespace {

bool BakeTiles(NavTileBaker& baker, const std::vector<NavTile>& tiles, NavMeshData& mesh, std::string& error) {
  for (const NavTile& tile : tiles) {
    unsigned char* data = nullptr;
    int size = 0;
    if (!baker.Bake(tile, data, size, error) || !mesh.SetTile(tile.first, tile.second, data, size, error)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<NavMeshData> BuildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                          std::string& error) {
  if (NavMeshSettingsProblem problem = CheckNavMeshSettings(settings); problem.field) {
    error = std::string(problem.field) + ": " + problem.message;
    return nullptr;
  }
  if (!geometry.hasWalkable()) {
    error = "no walkable geometry on its walkable layers";
    return nullptr;
  }
  NavTileBaker baker(geometry, settings);
  std::vector<NavTile> tiles;
  if (!baker.AllTiles(tiles)) {
    error = "the geometry spans more than the " + std::to_string(kMaxTiles) +
            " tiles a mesh holds (or lies at no finite place); use a larger cellSize";
    return nullptr;
  }
  std::unique_ptr<NavMeshData> mesh = NavMeshData::CreateTiled(baker.tileWidth(), kMaxTiles, kMaxTilePolygons, error);
  if (!mesh || !BakeTiles(baker, tiles, *mesh, error)) return nullptr;
  if (mesh->polygonCount() == 0) {
    error = "no walkable geometry on its walkable layers (nothing is left after the agent's size and slope)";
    return nullptr;
  }
  return mesh;
}

bool AppendTilesTouching(const NavBounds& bounds, const NavMeshBuildSettings& settings, std::vector<NavTile>& tiles) {
  const double tileWidth = static_cast<double>(kNavTileCells) * settings.cellSize;
  const double pad = (std::ceil(static_cast<double>(settings.agentRadius) / settings.cellSize) + kBorderExtraCells) * settings.cellSize;
  const double x0 = std::floor((bounds.min.x - pad) / tileWidth), x1 = std::floor((bounds.max.x + pad) / tileWidth);
  const double z0 = std::floor((bounds.min.z - pad) / tileWidth), z1 = std::floor((bounds.max.z + pad) / tileWidth);
  // Also false for NaN bounds: every comparison below fails then.
  if (!(x1 >= x0 && z1 >= z0 && std::abs(x0) < 1e6 && std::abs(x1) < 1e6 && std::abs(z0) < 1e6 && std::abs(z1) < 1e6 &&
        (x1 - x0 + 1) * (z1 - z0 + 1) <= kMaxTiles))
    return false;
  for (int z = static_cast<int>(z0); z <= static_cast<int>(z1); ++z)
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) tiles.emplace_back(x, z);
  return true;
}

bool RebuildNavMeshTiles(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                         const std::vector<NavTile>& tiles, NavMeshData& mesh, std::string& error) {
  std::vector<NavTile> sorted = tiles;
  NavTileBaker::SortUnique(sorted);
  NavTileBaker baker(geometry, settings);
  return BakeTiles(baker, sorted, mesh, error);
}

}  // namespace engine
