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
  _chunks.clear();
  _free = -1;
  _most.clear();
  _reserved = 0;
  _large.clear();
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
  std::vector<Cell> cells(static_cast<std::size_t>(w * h));
  for (int z = 0; z < _h; ++z)
    for (int x = 0; x < _w; ++x)
      cells[static_cast<std::size_t>((z + _z0 - nz0) * w + (x + _x0 - nx0))] =
          _cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(_w) + static_cast<std::size_t>(x)];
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
  // An inverted box (negative extents) covers no cell; the dense array must not be laid out for it.
  if (r.x1 < r.x0 || r.z1 < r.z0) return r;
  const long long count = (static_cast<long long>(r.x1) - r.x0 + 1) * (static_cast<long long>(r.z1) - r.z0 + 1);
  r.large = count > kMaxCellsPerItem || !Cover(r);
  return r;
}

int SpatialGrid::MostCells(const Bounds& box) const {
  // A span of length L covers at most floor(L / cell) + 1 cells; one more for rounding.
  auto along = [&](float extent) {
    const float cells = std::clamp(2 * extent * _inverse, 0.0f, static_cast<float>(kMaxCellsPerItem));
    return static_cast<int>(cells) + 2;
  };
  return along(box.extents.x) * along(box.extents.z);
}

void SpatialGrid::Write(Chunk& ch, int k, const Item& it) {
  ch.id[k] = it.id;
  ch.x0[k] = it.x0;
  ch.z0[k] = it.z0;
  ch.tag[k] = it.tag;
  ch.cx[k] = it.center.x;
  ch.cy[k] = it.center.y;
  ch.cz[k] = it.center.z;
  ch.ex[k] = it.extents.x;
  ch.ey[k] = it.extents.y;
  ch.ez[k] = it.extents.z;
  ch.round[k] = it.tag == kSphereShape ? it.extents.x : 0.0f;
}

int SpatialGrid::TakeChunk() {
  if (_free >= 0) {
    const int c = _free;
    _free = _chunks[static_cast<std::size_t>(c)].next;
    _chunks[static_cast<std::size_t>(c)] = Chunk{};
    return c;
  }
  _chunks.emplace_back();
  return static_cast<int>(_chunks.size()) - 1;
}

void SpatialGrid::AddToCell(Cell& cell, const Item& it) {
  const int lane = cell.count % kLanes;
  if (lane == 0) {
    const int c = TakeChunk();
    if (cell.head < 0)
      cell.head = c;
    else
      _chunks[static_cast<std::size_t>(cell.tail)].next = c;
    cell.tail = c;
  }
  Write(_chunks[static_cast<std::size_t>(cell.tail)], lane, it);
  ++cell.count;
}

void SpatialGrid::RemoveFromCell(Cell& cell, int item) {
  int c = cell.head;
  int k = 0;
  for (int left = cell.count; left > 0; left -= kLanes, c = _chunks[static_cast<std::size_t>(c)].next) {
    const Chunk& ch = _chunks[static_cast<std::size_t>(c)];
    for (k = 0; k < std::min(left, kLanes) && ch.id[k] != item; ++k) {
    }
    if (k < std::min(left, kLanes)) break;
  }
  if (c < 0 || cell.count == 0) return;
  // The last item takes the removed one's place, as in a list erased by swapping with its back.
  Chunk& tail = _chunks[static_cast<std::size_t>(cell.tail)];
  const int last = (cell.count - 1) % kLanes;
  Write(_chunks[static_cast<std::size_t>(c)], k, ItemAt(tail, last));
  if (--cell.count % kLanes != 0) return;
  // The tail chunk is empty: back to the pool.
  const int freed = cell.tail;
  if (cell.head == freed) {
    cell.head = cell.tail = -1;
  } else {
    int prev = cell.head;
    while (_chunks[static_cast<std::size_t>(prev)].next != freed) prev = _chunks[static_cast<std::size_t>(prev)].next;
    _chunks[static_cast<std::size_t>(prev)].next = -1;
    cell.tail = prev;
  }
  _chunks[static_cast<std::size_t>(freed)].next = _free;
  _free = freed;
}

void SpatialGrid::Insert(int item, const CellRect& rect, const Bounds& box, int tag) {
  const Item entry{item, rect.x0, rect.z0, tag, box.center, box.extents};
  if (rect.large) {
    _large.push_back(entry);
    return;
  }
  // Room for every chunk the items could need at once: a chunk in use holds one item at least,
  // and an item is in at most MostCells cells (or the cells it takes now, if ever more).
  const long long taken =
      (static_cast<long long>(rect.x1) - rect.x0 + 1) * (static_cast<long long>(rect.z1) - rect.z0 + 1);
  const int most = std::max(MostCells(box), static_cast<int>(taken));
  const auto slot = static_cast<std::size_t>(item);
  if (_most.size() <= slot) _most.resize(slot + 1, 0);
  _reserved += static_cast<std::size_t>(most) - static_cast<std::size_t>(_most[slot]);
  _most[slot] = most;
  if (_chunks.capacity() < _reserved) _chunks.reserve(std::max(_reserved, 2 * _chunks.capacity()));
  for (int z = rect.z0; z <= rect.z1; ++z)
    for (int x = rect.x0; x <= rect.x1; ++x) AddToCell(_cells[Index(x, z)], entry);
}

void SpatialGrid::Update(int item, const CellRect& rect, const Bounds& box, int tag) {
  if (rect.large) {
    for (Item& it : _large)
      if (it.id == item) {
        it.center = box.center;
        it.extents = box.extents;
        it.tag = tag;
        return;
      }
    return;
  }
  const Item entry{item, rect.x0, rect.z0, tag, box.center, box.extents};
  for (int z = rect.z0; z <= rect.z1; ++z)
    for (int x = rect.x0; x <= rect.x1; ++x) {
      const Cell& cell = _cells[Index(x, z)];
      int left = cell.count;
      for (int c = cell.head; left > 0; left -= kLanes) {
        Chunk& ch = _chunks[static_cast<std::size_t>(c)];
        // One test for the four lanes; the lanes are looked at only in the chunk that has it
        // (a stale lane past the count may hold the id too).
        if (AnyLane(ch.id == SplatInt(item))) {
          int k = 0;
          while (k < std::min(left, kLanes) && ch.id[k] != item) ++k;
          if (k < std::min(left, kLanes)) {
            Write(ch, k, entry);
            break;
          }
        }
        c = ch.next;
      }
    }
}

void SpatialGrid::Remove(int item, const CellRect& rect) {
  auto same = [item](const Item& it) { return it.id == item; };
  if (rect.large) {
    // The large list keeps its order, so visits stay the same from run to run.
    if (auto it = std::find_if(_large.begin(), _large.end(), same); it != _large.end()) _large.erase(it);
    return;
  }
  for (int z = rect.z0; z <= rect.z1; ++z)
    for (int x = rect.x0; x <= rect.x1; ++x) RemoveFromCell(_cells[Index(x, z)], item);
  if (const auto slot = static_cast<std::size_t>(item); slot < _most.size()) {
    _reserved -= static_cast<std::size_t>(_most[slot]);
    _most[slot] = 0;
  }
}

std::size_t SpatialGrid::CollectSphere(const Vector3& center, float radius, ExactTest exact, const void* context,
                                       int* out) const {
  std::size_t n = 0;
  const Bounds box{center, Vector3(radius)};
  for (const Item& it : _large) {
    out[n] = it.id;
    n += static_cast<std::size_t>(it.tag == kBoundedShape ? Touches(it, box) && exact(context, it.id)
                                                          : ShapeTouchesSphere(it, center, radius));
  }
  CellRect q;
  if (!Covering(box, q)) return n;
  const CellSpan span = ClipAndPrefetch(q);
  const F4 qx = Splat(center.x), qy = Splat(center.y), qz = Splat(center.z), r = Splat(radius);
  for (int z = span.z0; z <= span.z1; ++z)
    for (int x = span.x0; x <= span.x1; ++x) {
      const Cell& cell = _cells[Index(x, z)];
      int left = cell.count;
      for (int c = cell.head; left > 0; left -= kLanes) {
        const Chunk& ch = _chunks[static_cast<std::size_t>(c)];
        // The box grown by the radius, four at once (what ShapeTouchesSphere does for one).
        const F4 dx = Abs(qx - ch.cx), dy = Abs(qy - ch.cy), dz = Abs(qz - ch.cz);
        const F4 ox = Max0(dx - (ch.ex - ch.round)), oy = Max0(dy - (ch.ey - ch.round)),
                 oz = Max0(dz - (ch.ez - ch.round));
        const F4 reach = r + ch.round;
        const I4 first = FirstHere(ch, q, x, z);
        const I4 keep = first & (ox * ox + oy * oy + oz * oz <= reach * reach);
        const I4 bounded = first & (ch.tag == SplatInt(kBoundedShape));
        // A chunk with nothing to keep or decide writes nothing that counts.
        if (AnyLane(keep | bounded)) {
          for (int k = 0, lanes = std::min(left, kLanes); k < lanes; ++k) {
            bool hit = keep[k] != 0;
            if (bounded[k]) [[unlikely]]
              hit = Touches(ItemAt(ch, k), box) && exact(context, ch.id[k]);
            out[n] = ch.id[k];
            n += static_cast<std::size_t>(hit);
          }
        }
        c = ch.next;
      }
    }
  return n;
}

}  // namespace engine
