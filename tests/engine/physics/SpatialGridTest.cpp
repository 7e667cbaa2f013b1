#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/SpatialGrid.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// The grid as plain lists: every cell a list (append, erase by swapping with the back), the
// visit-always list in order. What the grid must visit, and in which order.
struct ListGrid {
  struct Held {
    SpatialGrid::CellRect rect;
    Bounds box;
    int tag;
  };
  std::map<int, Held> items;
  std::map<std::pair<int, int>, std::vector<int>> cells;  // (z, x): row by row
  std::vector<int> large;

  void Insert(int id, const SpatialGrid::CellRect& r, const Bounds& box, int tag) {
    items[id] = {r, box, tag};
    if (r.large) return large.push_back(id);
    for (int z = r.z0; z <= r.z1; ++z)
      for (int x = r.x0; x <= r.x1; ++x) cells[{z, x}].push_back(id);
  }
  void Remove(int id) {
    const SpatialGrid::CellRect r = items.at(id).rect;
    items.erase(id);
    if (r.large) return (void)large.erase(std::find(large.begin(), large.end(), id));
    for (int z = r.z0; z <= r.z1; ++z)
      for (int x = r.x0; x <= r.x1; ++x) {
        std::vector<int>& c = cells[{z, x}];
        *std::find(c.begin(), c.end(), id) = c.back();
        c.pop_back();
      }
  }
  std::vector<int> Query(const Bounds& box, const SpatialGrid::CellRect& q) const {
    auto touches = [&](int id) {
      const Held& h = items.at(id);
      return SpatialGrid::Touches({id, h.rect.x0, h.rect.z0, h.tag, h.box.center, h.box.extents}, box);
    };
    std::vector<int> out;
    for (int id : large)
      if (touches(id)) out.push_back(id);
    for (const auto& [at, ids] : cells) {
      const auto [z, x] = at;
      if (z < q.z0 || z > q.z1 || x < q.x0 || x > q.x1) continue;
      for (int id : ids) {
        const SpatialGrid::CellRect& r = items.at(id).rect;
        if (std::max(r.x0, q.x0) == x && std::max(r.z0, q.z0) == z && touches(id)) out.push_back(id);
      }
    }
    return out;
  }
};

// Odd ids have a shape their box only bounds, and the caller's test says yes for every third.
bool ExactForTest(const void*, int id) { return id % 3 == 0; }

int TagFor(int id) {
  return id % 2 == 1 ? SpatialGrid::kBoundedShape : id % 4 == 0 ? SpatialGrid::kBoxShape : SpatialGrid::kSphereShape;
}

// Boxes from specks to several cells across, a few floors past the per-item cell limit, and some
// crowding into one spot (cells of many chunks, emptied and refilled).
Bounds RandomBox(std::mt19937& rng, int id, float cell) {
  std::uniform_real_distribution<float> place(-30, 30), unit(0, 1);
  const float size = id % 17 == 0 ? 40 * cell : id % 5 == 0 ? 3 * cell * unit(rng) : 0.5f * cell * unit(rng);
  const Vector3 at =
      rng() % 4 == 0 ? Vector3(1.5f * unit(rng), 0, 1.5f * unit(rng)) : Vector3(place(rng), unit(rng), place(rng));
  if (TagFor(id) == SpatialGrid::kSphereShape) return {at, Vector3(size)};
  return {at, Vector3(size, 0.2f + unit(rng), size * (0.5f + unit(rng)))};
}

// After random inserts, moves within and across cells, box edits in place and removals, every
// query visits what the plain lists visit, in the same order, and the sphere search finds what a
// test of every item finds; at cell sizes from much smaller than the items to much larger.
TEST(SpatialGridTest, VisitsAndFindsWhatPlainListsDoAtEveryCellSize) {
  for (const float cell : {0.5f, 1.0f, 2.5f, 4.0f, 16.0f}) {
    SCOPED_TRACE(cell);
    std::mt19937 rng(static_cast<unsigned>(cell * 100));
    std::uniform_real_distribution<float> place(-35, 35), unit(0, 1);
    SpatialGrid grid(cell);
    ListGrid lists;
    std::vector<int> ids(400);
    for (int round = 0; round < 60; ++round) {
      for (int k = 0; k < 40; ++k) {
        const int id = static_cast<int>(rng() % 300);
        const bool in = lists.items.count(id) > 0;
        if (in && rng() % 5 == 0) {
          grid.Remove(id, lists.items.at(id).rect);
          lists.Remove(id);
          continue;
        }
        Bounds box = RandomBox(rng, id, cell);
        if (in && rng() % 3 == 0) box.extents = lists.items.at(id).box.extents;  // a move of the same item
        const SpatialGrid::CellRect rect = grid.RectOf(box);
        if (in && rect == lists.items.at(id).rect) {
          grid.Update(id, rect, box, TagFor(id));
          lists.items[id].box = box;
          continue;
        }
        if (in) {
          grid.Remove(id, lists.items.at(id).rect);
          lists.Remove(id);
        }
        grid.Insert(id, rect, box, TagFor(id));
        lists.Insert(id, rect, box, TagFor(id));
      }
      for (int k = 0; k < 30; ++k) {
        const Vector3 c(place(rng), unit(rng), place(rng));
        const float r = k % 10 == 0 ? 50.0f : 4 * cell * unit(rng);
        const Bounds box{c, Vector3(r)};
        std::vector<int> visited;
        grid.Query(box, [&](const SpatialGrid::Item& it) { visited.push_back(it.id); });
        const float inverse = 1.0f / cell;  // the grid's own cell arithmetic
        auto at = [&](float v) { return static_cast<int>(std::floor(v * inverse)); };
        SpatialGrid::CellRect q;
        q.x0 = at(box.min().x), q.x1 = at(box.max().x), q.z0 = at(box.min().z), q.z1 = at(box.max().z);
        ASSERT_EQ(visited, lists.Query(box, q));

        std::vector<int> found(ids.size());
        found.resize(grid.CollectSphere(c, r, ExactForTest, nullptr, found.data()));
        std::sort(found.begin(), found.end());
        std::vector<int> expected;
        for (const auto& [id, h] : lists.items) {
          const SpatialGrid::Item it{id, h.rect.x0, h.rect.z0, h.tag, h.box.center, h.box.extents};
          if (h.tag == SpatialGrid::kBoundedShape ? SpatialGrid::Touches(it, box) && ExactForTest(nullptr, id)
                                                  : SpatialGrid::ShapeTouchesSphere(it, c, r))
            expected.push_back(id);
        }
        ASSERT_EQ(found, expected) << "sphere at " << c.x << "," << c.z << " r " << r;
      }
    }
  }
}

// Once the items are in, moving them anywhere (all of them into one cell, then spread out again)
// and searching allocates nothing, at any cell size.
TEST(SpatialGridTest, MovesAndSearchesOfInsertedItemsAllocateNothing) {
  for (const float cell : {1.0f, 4.0f}) {
    SCOPED_TRACE(cell);
    SpatialGrid grid(cell);
    std::vector<SpatialGrid::CellRect> rects;
    std::vector<Bounds> boxes;
    for (int i = 0; i < 200; ++i) {
      boxes.push_back({Vector3(static_cast<float>(i % 20) * 3, 0, static_cast<float>(i / 20) * 3), Vector3(0.4f)});
      rects.push_back(grid.RectOf(boxes.back()));
      grid.Insert(i, rects.back(), boxes.back(), SpatialGrid::kSphereShape);
    }
    std::vector<int> out(201);
    const long long before = camp::heap::Allocations();
    auto moveTo = [&](int i, const Vector3& at) {
      Bounds box{at, Vector3(0.4f)};
      const SpatialGrid::CellRect rect = grid.RectOf(box);
      grid.Remove(i, rects[static_cast<std::size_t>(i)]);
      grid.Insert(i, rect, box, SpatialGrid::kSphereShape);
      rects[static_cast<std::size_t>(i)] = rect;
    };
    for (int i = 0; i < 200; ++i) moveTo(i, Vector3(30.1f, 0, 15.1f));
    EXPECT_EQ(grid.CollectSphere({30.1f, 0, 15.1f}, 0.1f, ExactForTest, nullptr, out.data()), 200u);
    for (int i = 0; i < 200; ++i)
      moveTo(i, Vector3(static_cast<float>(i % 20) * 3 + 1.2f, 0, static_cast<float>(i / 20) * 3 + 1.9f));
    EXPECT_EQ(grid.CollectSphere({1.2f, 0, 1.9f}, 0.1f, ExactForTest, nullptr, out.data()), 1u);
    EXPECT_EQ(camp::heap::Allocations() - before, 0);
  }
}

// A box with negative extents (a collider given a negative size in code) covers no cell: it is
// inserted, searched around, moved and removed without harm, and its reserve is returned.
TEST(SpatialGridTest, InvertedBoxesTakeNoCells) {
  SpatialGrid grid(1);
  const Bounds inverted{Vector3(0.5f, 0, 0.5f), Vector3(-3, 1, 0.2f)};
  const SpatialGrid::CellRect rect = grid.RectOf(inverted);
  EXPECT_FALSE(rect.large);
  grid.Insert(7, rect, inverted, SpatialGrid::kBoxShape);
  std::vector<int> out(2);
  EXPECT_EQ(grid.CollectSphere({0.5f, 0, 0.5f}, 1, ExactForTest, nullptr, out.data()), 0u);
  grid.Update(7, rect, inverted, SpatialGrid::kBoxShape);
  grid.Remove(7, rect);
  const Bounds box{Vector3(0.5f, 0, 0.5f), Vector3(0.2f)};
  grid.Insert(7, grid.RectOf(box), box, SpatialGrid::kBoxShape);
  EXPECT_EQ(grid.CollectSphere({0.5f, 0, 0.5f}, 0.1f, ExactForTest, nullptr, out.data()), 1u);
}

}  // namespace
