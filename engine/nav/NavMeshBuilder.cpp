#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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
constexpr long long kMaxCells = 2048LL * 2048LL;
// Polygons of Recast's walkable area become Detour area 0, reachable with area mask bit 0.
constexpr unsigned char kWalkableArea = 0;
constexpr unsigned short kWalkableFlag = 1;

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
  const float cs = settings.cellSize, ch = settings.cellHeight;
  const int walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / ch)));
  const int walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / ch));
  const int walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
  const float* verts = geometry._vertices.data();
  const int vertexCount = static_cast<int>(geometry._vertices.size() / 3);
  const int triangleCount = geometry.triangleCount();

  float bmin[3], bmax[3];
  rcCalcBounds(verts, vertexCount, bmin, bmax);
  // Recast puts a flat floor's span top on the cell above it. Floors on the cellHeight grid then
  // land mid-cell, and the finished mesh is lowered by half a cell: it lies within half a cell
  // of every floor, and on grid floors exactly.
  const float lift = 0.5f * settings.cellHeight;
  bmin[1] = std::floor(bmin[1] / settings.cellHeight) * settings.cellHeight - lift;
  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, cs, &width, &height);
  if (static_cast<long long>(width) * height > kMaxCells) {
    error = "the geometry spans " + std::to_string(width) + " x " + std::to_string(height) +
            " cells, more than one mesh tile holds; use a larger cellSize";
    return nullptr;
  }

  BuildContext ctx;
  auto fail = [&](const char* step) {
    error = std::string("Recast failed to ") + step + (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
    return nullptr;
  };
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, cs, ch)) return fail("create the heightfield");

  std::vector<unsigned char> areas = geometry._areas;
  rcClearUnwalkableTriangles(&ctx, settings.agentMaxSlope, verts, vertexCount, geometry._triangles.data(), triangleCount,
                             areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, vertexCount, geometry._triangles.data(), areas.data(), triangleCount, *solid,
                            walkableClimb))
    return fail("rasterize the geometry");
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
  // No ledge filter: erosion already keeps agentRadius from drops, and the filter would add a cell.
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *compact))
    return fail("compact the heightfield");
  solid.reset();
  // Every floor an agent there would touch the obstacle from: from its height below the
  // obstacle up to the obstacle's own top (a span's top lies up to one cell above its floor).
  for (const auto& o : geometry._obstacles)
    rcMarkConvexPolyArea(&ctx, o.footprint.data(), static_cast<int>(o.footprint.size() / 3), o.minY - settings.agentHeight,
                         o.maxY + ch, RC_NULL_AREA, *compact);
  if (walkableRadius > 0 && !rcErodeWalkableArea(&ctx, walkableRadius, *compact)) return fail("erode the walkable area");
  // Monotone partitioning: no distance field and no watershed, which were 44 % of a bake of the
  // camp's open floors. (Layer partitioning costs as little there but minutes with hundreds of
  // obstacles.)
  if (!rcBuildRegionsMonotone(&ctx, *compact, 0, kMinRegion * kMinRegion, kMergeRegion * kMergeRegion))
    return fail("build regions");

  std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *compact, kEdgeMaxError, static_cast<int>(kEdgeMaxLength / cs), *contours))
    return fail("build contours");
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, kVertsPerPoly, *polys)) return fail("build polygons");
  if (polys->npolys == 0) {
    error = "no walkable geometry on its walkable layers (nothing is left after the agent's size and slope)";
    return nullptr;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  // Heights are sampled every 6 cells; this Recast build misreads memory with sampling off (0).
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cs * 6.0f, ch, *detail)) return fail("build the detail mesh");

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
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.bmin[1] -= lift;
  params.bmax[1] -= lift;
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= lift;
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  unsigned char* tile = nullptr;
  int tileSize = 0;
  if (!dtCreateNavMeshData(&params, &tile, &tileSize)) {
    error = "Detour could not build the mesh tile (too many vertices: use a larger cellSize)";
    return nullptr;
  }
  return NavMeshData::Create(tile, tileSize, error);
}

}  // namespace engine
