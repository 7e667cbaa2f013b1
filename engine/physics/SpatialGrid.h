#pragma once
// Broadphase: a uniform grid over the ground plane (x, z). Cells are a dense array over the region
// that holds items, grown as items arrive (beyond a size cap, far items go to a visit-always
// list). An item sits in every cell its box covers with a copy of its box and a tag of the user's,
// so most tests never leave the cell's memory; an item covering very many cells (a floor) goes to
// the visit-always list too. Queries and moves touch only the cells concerned, so they do not grow
// with the item count.
//
// A cell's items live in chunks of four, field by field, so one test covers four items at once;
// the chunks come from one pool shared by all cells. The pool holds room for the most chunks the
// items inserted could ever need wherever they go (from their sizes), so once the items are in,
// moves and queries allocate nothing. Within a cell, items keep the order of a plain list:
// appended at the end, a removed one replaced by the last.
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
  /// What a visit reports of an item: its box (centre and half extents) and the user's tag.
  struct Item {
    int id;
    int x0, z0;  // first cell of the item's rectangle
    int tag;
    Vector3 center, extents;
  };
  /// Tags the sphere search understands: how much of the item's shape its box says.
  enum ShapeTag : int {
    kBoundedShape = 0,  ///< the box only bounds the shape: the search asks the caller's exact test
    kBoxShape = 1,      ///< the box is the shape
    kSphereShape = 2,   ///< the shape is the sphere the (cubic) box encloses
  };
  /// Exact sphere test of a kBoundedShape item the sphere's bounds touch; `context` is the caller's.
  using ExactTest = bool (*)(const void* context, int item);

  /// `cellSize` in world units (> 0).
  explicit SpatialGrid(float cellSize = 4.0f);
  float cellSize() const { return _cellSize; }
  /// Empties the grid and changes the cell size; items must be inserted again.
  void Reset(float cellSize);

  /// The rectangle an item with this box takes (large: the visit-always list).
  CellRect RectOf(const Bounds& box);
  /// `item` >= 0, not in the grid.
  void Insert(int item, const CellRect& rect, const Bounds& box, int tag);
  /// The item's box or tag changed within the same cells.
  void Update(int item, const CellRect& rect, const Bounds& box, int tag);
  /// Asks the memory system early for the cells of a small `rect` (before an Update or Remove).
  void Prefetch(const CellRect& rect) const {
    if (rect.large || rect.x0 < _x0 || rect.z0 < _z0 || rect.x1 >= _x0 + _w || rect.z1 >= _z0 + _h) return;
    if ((static_cast<long long>(rect.x1) - rect.x0 + 1) * (static_cast<long long>(rect.z1) - rect.z0 + 1) > 4) return;
    for (int z = rect.z0; z <= rect.z1; ++z)
      for (int x = rect.x0; x <= rect.x1; ++x)
        if (const Cell& c = _cells[Index(x, z)]; c.head >= 0) PrefetchChunk(c.head);
  }
  void Remove(int item, const CellRect& rect);

  /// Calls fn(const Item&) once for every item whose box touches `box`: the visit-always list in
  /// its order, then the cells row by row (z, then x), each cell's items in their order.
  template <class Fn>
  void Query(const Bounds& box, Fn&& fn) const {
    for (const Item& it : _large)
      if (Touches(it, box)) fn(it);
    CellRect q;
    if (!Covering(box, q)) return;
    const CellSpan span = ClipAndPrefetch(q);
    const Lanes qc{Splat(box.center.x), Splat(box.center.y), Splat(box.center.z)};
    const Lanes qe{Splat(box.extents.x), Splat(box.extents.y), Splat(box.extents.z)};
    for (int z = span.z0; z <= span.z1; ++z)
      for (int x = span.x0; x <= span.x1; ++x) {
        const Cell& cell = _cells[Index(x, z)];
        int left = cell.count;
        for (int c = cell.head; left > 0; left -= kLanes) {
          const Chunk& ch = _chunks[static_cast<std::size_t>(c)];
          const I4 keep = FirstHere(ch, q, x, z) & BoxTouches(ch, qc, qe);
          if (AnyLane(keep))
            for (int k = 0, n = left < kLanes ? left : kLanes; k < n; ++k)
              if (keep[k]) fn(ItemAt(ch, k));
          c = ch.next;
        }
      }
  }

  /// Writes into `out` the id of every item whose shape (as its tag says) overlaps the sphere
  /// (`center`, `radius` >= 0), each once, and returns how many; kBoundedShape items are decided
  /// by `exact`. `out` needs room for one id more than the grid holds items. The tests are the
  /// plain ones: a box grown by a radius (a sphere is a box of no size grown by its radius).
  std::size_t CollectSphere(const Vector3& center, float radius, ExactTest exact, const void* context, int* out) const;

  /// True when the item's box touches `box`.
  static bool Touches(const Item& it, const Bounds& box) {
    const Vector3 d = math::Abs(it.center - box.center), e = it.extents + box.extents;
    return (d.x <= e.x) & (d.y <= e.y) & (d.z <= e.z);
  }
  /// The sphere test of a kBoxShape or kSphereShape item.
  static bool ShapeTouchesSphere(const Item& it, const Vector3& c, float r) {
    const float round = it.tag == kSphereShape ? it.extents.x : 0.0f;
    const Vector3 outside = glm::max(math::Abs(c - it.center) - (it.extents - Vector3(round)), Vector3(0));
    const float reach = r + round;
    return glm::dot(outside, outside) <= reach * reach;
  }

 private:
  static constexpr int kMaxCellsPerItem = 64;
  static constexpr long long kMaxDenseCells = 1 << 18;
  static constexpr int kLanes = 4;

  using F4 = float __attribute__((vector_size(16)));
  using I4 = std::int32_t __attribute__((vector_size(16)));
  struct Lanes {
    F4 x, y, z;
  };
  // Four items of a cell, field by field (ids first: what a move looks for); lanes past the
  // cell's count hold stale finite values. Three cache lines.
  struct alignas(64) Chunk {
    I4 id{}, x0{}, z0{}, tag{};
    F4 cx{}, cy{}, cz{};  // box centre
    F4 ex{}, ey{}, ez{};  // box half extents
    F4 round{};           // sphere items: their radius; others 0
    int next = -1;        // the cell's next chunk, or the next free one
  };
  void PrefetchChunk(int c) const {
    const char* p = reinterpret_cast<const char*>(&_chunks[static_cast<std::size_t>(c)]);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
  }
  // A cell's chunks: a list from head to tail, `count` items in all (the tail holds the rest).
  struct Cell {
    int head = -1, tail = -1;
    int count = 0;
  };

  static F4 Splat(float v) { return F4{v, v, v, v}; }
  // True when a lane of the mask is set.
  static bool AnyLane(I4 mask) {
    using U2 = std::uint64_t __attribute__((vector_size(16)));
    const U2 halves = reinterpret_cast<U2>(mask);
    return (halves[0] | halves[1]) != 0;
  }
  static I4 SplatInt(int v) { return I4{v, v, v, v}; }
  static F4 Abs(F4 v) { return reinterpret_cast<F4>(reinterpret_cast<I4>(v) & SplatInt(0x7fffffff)); }
  // max(v, 0) as glm's: v where it is not below 0.
  static F4 Max0(F4 v) { return reinterpret_cast<F4>(reinterpret_cast<I4>(v) & ~(v < Splat(0.0f))); }
  // Lanes whose item is reported from cell (x, z): the cell at the lower corner of the overlap of
  // its rectangle and the query's `q`. As the item is in this cell and the cell in the query, that
  // is: its first column is x or the query's is, and the same for rows.
  static I4 FirstHere(const Chunk& ch, const CellRect& q, int x, int z) {
    const I4 all = SplatInt(-1);
    return (x == q.x0 ? all : (ch.x0 == SplatInt(x))) & (z == q.z0 ? all : (ch.z0 == SplatInt(z)));
  }
  static I4 BoxTouches(const Chunk& ch, const Lanes& qc, const Lanes& qe) {
    return (Abs(ch.cx - qc.x) <= ch.ex + qe.x) & (Abs(ch.cy - qc.y) <= ch.ey + qe.y) &
           (Abs(ch.cz - qc.z) <= ch.ez + qe.z);
  }
  static Item ItemAt(const Chunk& ch, int k) {
    const Vector3 center(ch.cx[k], ch.cy[k], ch.cz[k]), extents(ch.ex[k], ch.ey[k], ch.ez[k]);
    return Item{ch.id[k], ch.x0[k], ch.z0[k], ch.tag[k], center, extents};
  }
  static void Write(Chunk& ch, int k, const Item& it);

  // Cell rectangle of a box; false when the box is not finite.
  bool Covering(const Bounds& box, CellRect& r) const;
  // Makes the dense array cover `r`; false when that would pass the size cap.
  bool Cover(const CellRect& r);
  std::size_t Index(int x, int z) const {
    return static_cast<std::size_t>(z - _z0) * static_cast<std::size_t>(_w) + static_cast<std::size_t>(x - _x0);
  }
  // The cells of `q` inside the dense region (an empty range when none). When they are few, each
  // one's first chunk is asked for before any is read.
  struct CellSpan {
    int x0, z0, x1, z1;
  };
  CellSpan ClipAndPrefetch(const CellRect& q) const {
    const CellSpan c{q.x0 > _x0 ? q.x0 : _x0, q.z0 > _z0 ? q.z0 : _z0, q.x1 < _x0 + _w - 1 ? q.x1 : _x0 + _w - 1,
                     q.z1 < _z0 + _h - 1 ? q.z1 : _z0 + _h - 1};
    if ((static_cast<long long>(c.x1) - c.x0 + 1) * (static_cast<long long>(c.z1) - c.z0 + 1) <= 16)
      for (int z = c.z0; z <= c.z1; ++z)
        for (int x = c.x0; x <= c.x1; ++x)
          if (const Cell& cell = _cells[Index(x, z)]; cell.head >= 0) PrefetchChunk(cell.head);
    return c;
  }
  // Most cells an item of this box can cover wherever it lies.
  int MostCells(const Bounds& box) const;
  // A chunk from the pool (its room is reserved by Insert).
  int TakeChunk();
  void AddToCell(Cell& cell, const Item& it);
  void RemoveFromCell(Cell& cell, int item);

  float _cellSize = 4.0f;
  float _inverse = 0.25f;
  int _x0 = 0, _z0 = 0, _w = 0, _h = 0;  // the dense region, in cells

  std::vector<Cell> _cells;
  std::vector<Chunk> _chunks;  // the pool; capacity for `_reserved` chunks at least
  int _free = -1;              // first free chunk
  std::vector<int> _most;      // by item id: the cells it was given room for (0: not in the cells)
  std::size_t _reserved = 0;   // sum of _most: no more chunks can be in use at once
  std::vector<Item> _large;
};

}  // namespace engine
