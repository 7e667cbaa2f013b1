#pragma once
// Broadphase: a uniform grid over the ground plane (x, z). Cells are a dense array over the region
// that holds items, grown as items arrive (beyond a size cap, far items go to a visit-always
// list). An item sits in every cell its box covers with a copy of its box and a tag of the user's,
// so most tests never leave the cell's memory; an item covering very many cells (a floor) goes to
// the visit-always list too. Queries and moves touch only the cells concerned, so they do not grow
// with the item count. Storage is kept between uses: once warm, nothing is allocated. Cells share
// one capacity: when an item finds a cell full, every cell that has storage grows to twice that
// count at once, so items wandering into crowded cells later find room without allocating.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class SpatialGrid {
 public:
  /// Cells covered by a box (inclusive); `large` when the item lives in the visit-always list.
  struct CellRect {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool large = false;
    friend bool operator==(const CellRect&, const CellRect&) = default;
  };
  /// What a cell keeps of an item: its box (centre and half extents) and the user's tag.
  struct Item {
    int id;
    int x0, z0;  // first cell of the item's rectangle
    int tag;
    Vector3 center, extents;
  };

  /// `cellSize` in world units (> 0).
  explicit SpatialGrid(float cellSize = 4.0f);
  float cellSize() const { return _cellSize; }
  /// Empties the grid and changes the cell size; items must be inserted again.
  void Reset(float cellSize);

  /// The rectangle an item with this box takes (large: the visit-always list).
  CellRect RectOf(const Bounds& box);
  void Insert(int item, const CellRect& rect, const Bounds& box, int tag);
  /// The item's box or tag changed within the same cells.
  void Update(int item, const CellRect& rect, const Bounds& box, int tag);
  /// Asks the memory system early for the cells of a small `rect` (before an Update or Remove).
  void Prefetch(const CellRect& rect) const {
    if (rect.large || rect.x0 < _x0 || rect.z0 < _z0 || rect.x1 >= _x0 + _w || rect.z1 >= _z0 + _h) return;
    if ((static_cast<long long>(rect.x1) - rect.x0 + 1) * (static_cast<long long>(rect.z1) - rect.z0 + 1) > 4) return;
    for (int z = rect.z0; z <= rect.z1; ++z)
      for (int x = rect.x0; x <= rect.x1; ++x)
        if (const std::vector<Item>& c = _cells[Index(x, z)]; !c.empty()) __builtin_prefetch(c.data());
  }
  void Remove(int item, const CellRect& rect);

  /// Calls fn(const Item&) once for every item whose box touches `box`.
  template <class Fn>
  void Query(const Bounds& box, Fn&& fn) const {
    QueryCells(box, [&](const Item& it) {
      if (Touches(it, box)) fn(it);
    });
  }
  /// Calls fn(const Item&) once for every item in the cells `box` covers, without testing the
  /// boxes (for callers whose own test is as cheap and exact).
  template <class Fn>
  void QueryCells(const Bounds& box, Fn&& fn) const {
    for (const Item& it : _large) fn(it);
    CellRect q;
    if (!Covering(box, q)) return;
    const auto [x0, z0, x1, z1] = ClipAndPrefetch(q);
    for (int z = z0; z <= z1; ++z) {
      const std::size_t row = static_cast<std::size_t>(z - _z0) * static_cast<std::size_t>(_w);
      for (int x = x0; x <= x1; ++x) {
        // An item in several cells of the query is reported from one of them only: the cell at
        // the lower corner of the overlap of its rectangle and the query's.
        for (const Item& it : _cells[row + static_cast<std::size_t>(x - _x0)]) {
          const int cx = it.x0 > q.x0 ? it.x0 : q.x0;
          const int cz = it.z0 > q.z0 ? it.z0 : q.z0;
          if ((cx == x) & (cz == z)) fn(it);
        }
      }
    }
  }

  /// Writes into `out` the id of every item in the cells `box` covers for which keep(item)
  /// holds, each once, and returns how many. The walk over the items has no branch of its own
  /// (every id is written, the count moves on only for kept ones), so `keep` is best branch-free
  /// too. `out` needs room for one id more than the grid holds items.
  template <class Keep>
  std::size_t Collect(const Bounds& box, Keep&& keep, int* out) const {
    std::size_t n = 0;
    for (const Item& it : _large) {
      out[n] = it.id;
      n += static_cast<std::size_t>(keep(it));
    }
    CellRect q;
    if (!Covering(box, q)) return n;
    const auto [x0, z0, x1, z1] = ClipAndPrefetch(q);
    for (int z = z0; z <= z1; ++z) {
      const std::size_t row = static_cast<std::size_t>(z - _z0) * static_cast<std::size_t>(_w);
      for (int x = x0; x <= x1; ++x) {
        // As in QueryCells: an item is taken from the first cell of its overlap with the query.
        for (const Item& it : _cells[row + static_cast<std::size_t>(x - _x0)]) {
          const bool first = ((it.x0 > q.x0 ? it.x0 : q.x0) == x) & ((it.z0 > q.z0 ? it.z0 : q.z0) == z);
          out[n] = it.id;
          n += static_cast<std::size_t>(first & keep(it));
        }
      }
    }
    return n;
  }

  /// True when the item's box touches `box`.
  static bool Touches(const Item& it, const Bounds& box) {
    const Vector3 d = math::Abs(it.center - box.center), e = it.extents + box.extents;
    return (d.x <= e.x) & (d.y <= e.y) & (d.z <= e.z);
  }

 private:
  static constexpr int kMaxCellsPerItem = 64;
  static constexpr long long kMaxDenseCells = 1 << 18;
  static constexpr std::size_t kCellCapacity = 16;

  // Cell rectangle of a box; false when the box is not finite.
  bool Covering(const Bounds& box, CellRect& r) const;
  // Makes the dense array cover `r`; false when that would pass the size cap.
  bool Cover(const CellRect& r);
  std::size_t Index(int x, int z) const {
    return static_cast<std::size_t>(z - _z0) * static_cast<std::size_t>(_w) + static_cast<std::size_t>(x - _x0);
  }
  std::vector<Item>& CellAt(int x, int z) { return _cells[Index(x, z)]; }
  // The cells of `q` inside the dense region (an empty range when none). The cells' item arrays
  // are separate blocks: when they are few, all of them are asked for before any is read.
  struct CellSpan {
    int x0, z0, x1, z1;
  };
  CellSpan ClipAndPrefetch(const CellRect& q) const {
    const CellSpan c{q.x0 > _x0 ? q.x0 : _x0, q.z0 > _z0 ? q.z0 : _z0, q.x1 < _x0 + _w - 1 ? q.x1 : _x0 + _w - 1,
                     q.z1 < _z0 + _h - 1 ? q.z1 : _z0 + _h - 1};
    if ((static_cast<long long>(c.x1) - c.x0 + 1) * (static_cast<long long>(c.z1) - c.z0 + 1) <= 16)
      for (int z = c.z0; z <= c.z1; ++z)
        for (int x = c.x0; x <= c.x1; ++x)
          if (const std::vector<Item>& cell = _cells[Index(x, z)]; !cell.empty()) __builtin_prefetch(cell.data());
    return c;
  }

  float _cellSize = 4.0f;
  float _inverse = 0.25f;
  int _x0 = 0, _z0 = 0, _w = 0, _h = 0;  // the dense region, in cells
  // Makes room in `items` for one more, raising the shared capacity when it is full.
  void Reserve(std::vector<Item>& items);

  std::vector<std::vector<Item>> _cells;
  std::vector<Item> _large;
  std::size_t _cellCapacity = kCellCapacity;  // capacity of every cell with storage
};

}  // namespace engine
