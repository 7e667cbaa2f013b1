#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMaxCell = 1 << 24;  // cell coordinates are clamped to stay exact in float and int

int CellCoordinate(float v, float inverse) {
  const float c = std::clamp(v * inverse, -kMaxCell, kMaxCell);
  const int i = static_cast<int>(c);  // rounds towards zero: step down for negatives
  return i - (static_cast<float>(i) > c);
}

}  // namespace

SpatialGrid::SpatialGrid(float cellSize) { Reset(cellSize); }

void SpatialGrid::Reset(float cellSize) {
  _cellSize = cellSize > 0 ? cellSize : 4.0f;
  _inverse = 1.0f / _cellSize;
  _x0 = _z0 = _w = _h = 0;
  _cells.clear();
  _large.clear();
  _cellCapacity = kCellCapacity;
}

void SpatialGrid::Reserve(std::vector<Item>& items) {
  if (items.size() < items.capacity()) return;
  if (items.size() >= _cellCapacity) {
    _cellCapacity = 2 * (items.size() + 1);
    for (std::vector<Item>& cell : _cells)
      if (cell.capacity() > 0) cell.reserve(_cellCapacity);
  }
  items.reserve(_cellCapacity);
}

bool SpatialGrid::Covering(const Bounds& box, CellRect& r) const {
  const Vector3 lo = box.min(), hi = box.max();
  if (!std::isfinite(lo.x) || !std::isfinite(lo.z) || !std::isfinite(hi.x) || !std::isfinite(hi.z)) return false;
  r.x0 = CellCoordinate(lo.x, _inverse);
  r.z0 = CellCoordinate(lo.z, _inverse);
  r.x1 = CellCoordinate(hi.x, _inverse);
  r.z1 = CellCoordinate(hi.z, _inverse);
  return true;
}

bool SpatialGrid::Cover(const CellRect& r) {
  if (_w > 0 && r.x0 >= _x0 && r.z0 >= _z0 && r.x1 < _x0 + _w && r.z1 < _z0 + _h) return true;
  // Grow to the union, with room around it so a slowly spreading world re-lays out rarely.
  long long nx0 = r.x0, nz0 = r.z0, nx1 = r.x1, nz1 = r.z1;
  if (_w > 0) {
    nx0 = std::min<long long>(nx0, _x0);
    nz0 = std::min<long long>(nz0, _z0);
    nx1 = std::max<long long>(nx1, _x0 + _w - 1);
    nz1 = std::max<long long>(nz1, _z0 + _h - 1);
  }
  const long long mx = (nx1 - nx0 + 1) / 4 + 2, mz = (nz1 - nz0 + 1) / 4 + 2;
  nx0 -= mx, nx1 += mx, nz0 -= mz, nz1 += mz;
  const long long w = nx1 - nx0 + 1, h = nz1 - nz0 + 1;
  if (w * h > kMaxDenseCells) return false;
  std::vector<std::vector<Item>> cells(static_cast<std::size_t>(w * h));
  for (int z = 0; z < _h; ++z)
    for (int x = 0; x < _w; ++x)
      cells[static_cast<std::size_t>((z + _z0 - nz0) * w + (x + _x0 - nx0))] =
          std::move(_cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(_w) + static_cast<std::size_t>(x)]);
  _cells = std::move(cells);
  _x0 = static_cast<int>(nx0);
  _z0 = static_cast<int>(nz0);
  _w = static_cast<int>(w);
  _h = static_cast<int>(h);
  return true;
}

SpatialGrid::CellRect SpatialGrid::RectOf(const Bounds& box) {
  CellRect r;
  if (!Covering(box, r)) {
    r = CellRect{};
    r.large = true;
    return r;
  }
  const long long count = (static_cast<long long>(r.x1) - r.x0 + 1) * (static_cast<long long>(r.z1) - r.z0 + 1);
  r.large = count > kMaxCellsPerItem || !Cover(r);
  return r;
}

void SpatialGrid::Insert(int item, const CellRect& rect, const Bounds& box, int tag) {
  const Item entry{item, rect.x0, rect.z0, tag, box.center, box.extents};
  if (rect.large) {
    _large.push_back(entry);
    return;
  }
  for (int z = rect.z0; z <= rect.z1; ++z)
    for (int x = rect.x0; x <= rect.x1; ++x) {
      std::vector<Item>& items = CellAt(x, z);
      Reserve(items);
      items.push_back(entry);
    }
}

void SpatialGrid::Update(int item, const CellRect& rect, const Bounds& box, int tag) {
  auto refresh = [&](std::vector<Item>& items) {
    for (Item& it : items)
      if (it.id == item) {
        it.center = box.center;
        it.extents = box.extents;
        it.tag = tag;
        return;
      }
  };
  if (rect.large) {
    refresh(_large);
    return;
  }
  for (int z = rect.z0; z <= rect.z1; ++z)
    for (int x = rect.x0; x <= rect.x1; ++x) refresh(CellAt(x, z));
}

void SpatialGrid::Remove(int item, const CellRect& rect) {
  auto same = [item](const Item& it) { return it.id == item; };
  if (rect.large) {
    // The large list keeps its order, so visits stay the same from run to run.
    if (auto it = std::find_if(_large.begin(), _large.end(), same); it != _large.end()) _large.erase(it);
    return;
  }
  for (int z = rect.z0; z <= rect.z1; ++z)
    for (int x = rect.x0; x <= rect.x1; ++x) {
      std::vector<Item>& items = CellAt(x, z);
      if (auto it = std::find_if(items.begin(), items.end(), same); it != items.end()) {
        *it = items.back();
        items.pop_back();
      }
    }
}

}  // namespace engine
