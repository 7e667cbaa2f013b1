#pragma once
// Broadphase: a uniform hash grid over the ground plane (x, z). An item sits in every cell its box
// covers; an item covering very many cells (a floor) goes to a short list that every query visits.
// Queries and moves touch only the cells concerned, so they do not grow with the item count.
// Storage is kept between uses: once warm, inserting, moving and querying allocate nothing.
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

  /// `cellSize` in world units (> 0).
  explicit SpatialGrid(float cellSize = 4.0f);
  float cellSize() const { return _cellSize; }
  /// Empties the grid and changes the cell size; items must be inserted again.
  void Reset(float cellSize);

  CellRect RectOf(const Bounds& box) const;
  void Insert(int item, const CellRect& rect);
  void Remove(int item, const CellRect& rect);
  /// Calls fn(item) for every item in the cells of `rect` and every large item; an item covering
  /// several of those cells is visited once per cell (the caller removes duplicates).
  template <class Fn>
  void Query(const CellRect& rect, Fn&& fn) const {
    for (int item : _large) fn(item);
    const long long width = static_cast<long long>(rect.x1) - rect.x0 + 1;
    const long long depth = static_cast<long long>(rect.z1) - rect.z0 + 1;
    if (width <= 0 || depth <= 0) return;
    if (width * depth > static_cast<long long>(_cells.size())) {
      // A query wider than the populated world: walk the cells instead of the rectangle.
      for (const Cell& c : _cells)
        if (c.x >= rect.x0 && c.x <= rect.x1 && c.z >= rect.z0 && c.z <= rect.z1)
          for (int item : c.items) fn(item);
      return;
    }
    for (int z = rect.z0; z <= rect.z1; ++z)
      for (int x = rect.x0; x <= rect.x1; ++x)
        if (const int cell = FindCell(x, z); cell >= 0)
          for (int item : _cells[static_cast<std::size_t>(cell)].items) fn(item);
  }

 private:
  struct Cell {
    int x = 0, z = 0;
    std::vector<int> items;
  };
  static constexpr int kMaxCellsPerItem = 64;

  static std::uint32_t Hash(int x, int z);
  int FindCell(int x, int z) const;
  int FindOrAddCell(int x, int z);
  void Grow();

  float _cellSize = 4.0f;
  float _inverse = 0.25f;
  std::vector<int> _table;  // open addressing: cell index or -1; size a power of two
  std::vector<Cell> _cells;
  std::vector<int> _large;
};

}  // namespace engine
