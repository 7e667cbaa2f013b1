/*
 * Lays out UI children as equal cells measured from the top-left corner. Arrange gets each child's
 * column and row from CellOf, which relies on Columns for the grid's width, then turns them into
 * an anchored position. Setters only store the value and mark the layout dirty, so the change
 * shows at the next check or LayoutNow.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
const bool kRegistered =
    RegisterEnum<GridConstraint>("GridConstraint", {{"Flexible", GridConstraint::Flexible},
                                                    {"FixedColumnCount", GridConstraint::FixedColumnCount},
                                                    {"FixedRowCount", GridConstraint::FixedRowCount}}) &&
    RegisterEnum<GridAxis>("GridAxis", {{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}}) &&
    RegisterType<GridLayoutGroup>("GridLayoutGroup");
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.Base<ChildLayout>()
      .Requires<RectTransform>()
      .Property("cellSize", &GridLayoutGroup::cellSize, &GridLayoutGroup::SetCellSize, true)
      .Property("spacing", &GridLayoutGroup::spacing, &GridLayoutGroup::SetSpacing, true)
      .Property("constraint", &GridLayoutGroup::constraint, &GridLayoutGroup::SetConstraint, true)
      .Property("constraintCount", &GridLayoutGroup::constraintCount, &GridLayoutGroup::SetConstraintCount, true)
      .Property("startAxis", &GridLayoutGroup::startAxis, &GridLayoutGroup::SetStartAxis, true);
}

void GridLayoutGroup::SetCellSize(const Vector2& size) {
  _cellSize = glm::max(size, Vector2(0));
  SetDirty();
}
void GridLayoutGroup::SetSpacing(const Vector2& spacing) {
  _spacing = spacing;
  SetDirty();
}
void GridLayoutGroup::SetConstraint(GridConstraint constraint) {
  _constraint = constraint;
  SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int count) {
  _constraintCount = std::max(1, count);
  SetDirty();
}
void GridLayoutGroup::SetStartAxis(GridAxis axis) {
  _startAxis = axis;
  SetDirty();
}

// Arrange uses each child's RectTransform without a null check, so this filter must keep out
// children that have none.
bool GridLayoutGroup::Accepts(const Transform& child) const { return child.gameObject().GetComponent<RectTransform>() != nullptr; }

int GridLayoutGroup::Columns(int count) const {
  count = std::max(1, count);
  switch (_constraint) {
    case GridConstraint::FixedColumnCount: return _constraintCount;
    // Rounds up so that the last, partly filled column counts: 7 children in 3 rows need (7 + 2) /
    // 3 = 3 columns.
    case GridConstraint::FixedRowCount: return (count + _constraintCount - 1) / _constraintCount;
    case GridConstraint::Flexible: break;
  }
  const RectTransform* own = GetComponent<RectTransform>();
  const float width = own ? own->rect().width : 0;
  const float step = _cellSize.x + _spacing.x;
  // n cells have only n - 1 gaps, so one spacing is added to the width before dividing: width 320,
  // cells of 100 and gaps of 10 give 330 / 110 = 3. The small extra term stops a float result just
  // under a whole number from losing a column. A step of zero or less cannot be divided by, so all
  // children go in one row.
  const int fit = step > 0 ? static_cast<int>(std::floor((width + _spacing.x + 0.001f) / step)) : count;
  return std::clamp(fit, 1, count);
}

Vector2 GridLayoutGroup::CellOf(int index, int count) const {
  const int columns = std::max(1, Columns(count));
  if (_startAxis == GridAxis::Horizontal) return {static_cast<float>(index % columns), static_cast<float>(index / columns)};
  // Filling downwards needs the row count, rounded up: 7 children in 3 columns make 3 rows, so
  // index 4 falls in column 1, row 1.
  const int rows = std::max(1, (count + columns - 1) / columns);
  return {static_cast<float>(index / rows), static_cast<float>(index % rows)};
}

void GridLayoutGroup::Arrange(const std::vector<Transform*>& children) {
  const int count = static_cast<int>(children.size());
  for (int i = 0; i < count; ++i) {
    RectTransform* cell = children[static_cast<std::size_t>(i)]->gameObject().GetComponent<RectTransform>();
    const Vector2 at = CellOf(i, count);
    // Both anchors sit on the parent's top-left corner, so the offsets below are measured from
    // there.
    cell->SetAnchorMin({0, 1});
    cell->SetAnchorMax({0, 1});
    cell->SetSizeDelta(_cellSize);
    const Vector2 pivot = cell->pivot();
    // The position is that of the pivot, not of the cell's corner, and y is negated because rows
    // run downwards. A 100 x 100 cell in column 1, row 0, without spacing and with a centred
    // pivot, lands at (150, -50).
    cell->SetAnchoredPosition({at.x * (_cellSize.x + _spacing.x) + _cellSize.x * pivot.x,
                               -(at.y * (_cellSize.y + _spacing.y) + _cellSize.y * (1 - pivot.y))});
  }
}

}  // namespace engine
