#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMaxCell = 1 << 24;  // cell coordinates are clamped to stay exact in float and int

int CellCoordinate(float v, float inverse) {
  const float c = std::floor(v * inverse);
  return static_cast<int>(std::clamp(c, -kMaxCell, kMaxCell));
}

void EraseOne(std::vector<int>& items, int item) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return;
  *it = items.back();
  items.pop_back();
}

}  // namespace

SpatialGrid::SpatialGrid(float cellSize) { Reset(cellSize); }

void SpatialGrid::Reset(float cellSize) {
  _cellSize = cellSize > 0 ? cellSize : 4.0f;
  _inverse = 1.0f / _cellSize;
  _table.assign(64, -1);
  _cells.clear();
  _large.clear();
}

SpatialGrid::CellRect SpatialGrid::RectOf(const Bounds& box) const {
  const Vector3 lo = box.min(), hi = box.max();
  CellRect r;
  if (!std::isfinite(lo.x) || !std::isfinite(lo.z) || !std::isfinite(hi.x) || !std::isfinite(hi.z)) {
    r.large = true;
    return r;
  }
  r.x0 = CellCoordinate(lo.x, _inverse);
  r.z0 = CellCoordinate(lo.z, _inverse);
  r.x1 = CellCoordinate(hi.x, _inverse);
  r.z1 = CellCoordinate(hi.z, _inverse);
  const long long count = (static_cast<long long>(r.x1) - r.x0 + 1) * (static_cast<long long>(r.z1) - r.z0 + 1);
  r.large = count > kMaxCellsPerItem;
  return r;
}

void SpatialGrid::Insert(int item, const CellRect& rect) {
  if (rect.large) {
    _large.push_back(item);
    return;
  }
  for (int z = rect.z0; z <= rect.z1; ++z)
    for (int x = rect.x0; x <= rect.x1; ++x) _cells[static_cast<std::size_t>(FindOrAddCell(x, z))].items.push_back(item);
}

void SpatialGrid::Remove(int item, const CellRect& rect) {
  if (rect.large) {
    // The large list keeps insertion order, so visits stay deterministic.
    if (auto it = std::find(_large.begin(), _large.end(), item); it != _large.end()) _large.erase(it);
    return;
  }
  for (int z = rect.z0; z <= rect.z1; ++z)
    for (int x = rect.x0; x <= rect.x1; ++x)
      if (const int cell = FindCell(x, z); cell >= 0) EraseOne(_cells[static_cast<std::size_t>(cell)].items, item);
}

std::uint32_t SpatialGrid::Hash(int x, int z) {
  return static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
}

int SpatialGrid::FindCell(int x, int z) const {
  const std::size_t mask = _table.size() - 1;
  for (std::size_t i = Hash(x, z) & mask;; i = (i + 1) & mask) {
    const int cell = _table[i];
    if (cell < 0) return -1;
    const Cell& c = _cells[static_cast<std::size_t>(cell)];
    if (c.x == x && c.z == z) return cell;
  }
}

int SpatialGrid::FindOrAddCell(int x, int z) {
  if (const int cell = FindCell(x, z); cell >= 0) return cell;
  if ((_cells.size() + 1) * 2 > _table.size()) Grow();
  const std::size_t mask = _table.size() - 1;
  std::size_t i = Hash(x, z) & mask;
  while (_table[i] >= 0) i = (i + 1) & mask;
  const int cell = static_cast<int>(_cells.size());
  _table[i] = cell;
  _cells.push_back(Cell{x, z, {}});
  return cell;
}

void SpatialGrid::Grow() {
  _table.assign(_table.size() * 2, -1);
  const std::size_t mask = _table.size() - 1;
  for (std::size_t c = 0; c < _cells.size(); ++c) {
    std::size_t i = Hash(_cells[c].x, _cells[c].z) & mask;
    while (_table[i] >= 0) i = (i + 1) & mask;
    _table[i] = static_cast<int>(c);
  }
}

}  // namespace engine
