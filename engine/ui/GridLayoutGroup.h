#pragma once
// Places the UI children of its object in a grid of equal cells, from the top-left corner of its
// rectangle: left to right, then top to bottom (or top to bottom first with a Vertical start
// axis). Each child gets the cell's size and its pivot stands at the matching point of its cell.
// Timing as for every ChildLayout.
#include "engine/core/Math.h"
#include "engine/ui/ChildLayout.h"

namespace engine {

template <class C> class TypeBuilder;

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class GridAxis { Horizontal, Vertical };

class GridLayoutGroup final : public ChildLayout {
 public:
  /// Canvas units.
  Vector2 cellSize() const { return _cellSize; }
  void SetCellSize(const Vector2& size);
  /// Gap between cells, canvas units.
  Vector2 spacing() const { return _spacing; }
  void SetSpacing(const Vector2& spacing);
  /// Flexible: as many columns as fit the rectangle's width (at least 1).
  GridConstraint constraint() const { return _constraint; }
  void SetConstraint(GridConstraint constraint);
  /// Columns (FixedColumnCount) or rows (FixedRowCount); at least 1.
  int constraintCount() const { return _constraintCount; }
  void SetConstraintCount(int count);
  GridAxis startAxis() const { return _startAxis; }
  void SetStartAxis(GridAxis axis);

  /// (column, row) of cell `index` among `count` children.
  Vector2 CellOf(int index, int count) const;

  static void Reflect(TypeBuilder<GridLayoutGroup>& t);

 protected:
  void Arrange(const std::vector<Transform*>& children) override;
  bool Accepts(const Transform& child) const override;

 private:
  int Columns(int count) const;
  Vector2 _cellSize{100, 100};
  Vector2 _spacing{0, 0};
  GridConstraint _constraint = GridConstraint::Flexible;
  int _constraintCount = 2;
  GridAxis _startAxis = GridAxis::Horizontal;
};

}  // namespace engine
