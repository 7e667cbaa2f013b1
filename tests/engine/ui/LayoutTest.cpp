/*
 * Checks where the 3D pile grid and the UI cell grid place their children and what makes them
 * arrange again. A test builds a parent with a layout, adds or changes children, runs frames and
 * then compares positions. Arranging happens while frames run, so a change shows only after Frames
 * has been called. Pile stores the latest 3D grid in the fixture, and tests ask that grid for its
 * slot positions instead of repeating the formula. Two small behaviours let a test look at
 * positions, or act, from inside a frame's Update.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/GridLayout3D.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Remembers where its object stood in each Update (what game code sees in the next frame).
class SeenAt final : public Behaviour {
 public:
  // Gets one entry per Update, so its size also tells how many Updates the object has had.
  std::vector<Vector3> seen;
  void Update() override { seen.push_back(transform().localPosition()); }
};

// Runs a piece of game code in its Update, once.
class RunOnce final : public Behaviour {
 public:
  // May be left empty; Update then does nothing.
  std::function<void()> work;
  void Update() override {
    // The member is emptied before the call, so the work runs once, and new work assigned from
    // inside it would stay for the next Update.
    if (work) std::exchange(work, nullptr)();
  }
};

class LayoutTest : public camp::test::EngineTest {
 protected:
  // Makes a pile and points grid at its layout. Zero layers sets no limit on the height. The
  // spacing differs on each axis so that mixed-up axes give a wrong position.
  GameObject* Pile(int columns, int rows, int layers) {
    GameObject* go = GameObject::Create("Pile");
    grid = go->AddComponent<GridLayout3D>();
    grid->SetColumns(columns);
    grid->SetRows(rows);
    grid->SetLayers(layers);
    grid->SetSpacing({1, 0.5f, 2});
    return go;
  }
  // The far-off position is kept through the parenting, so an item can be found in a slot only if
  // the layout has put it there.
  GameObject* Item(GameObject* pile, const char* name = "Item") {
    GameObject* item = GameObject::Create(name);
    item->transform().SetPosition({40, 40, 40});  // arrives from far away, keeping its world position
    item->transform().SetParent(&pile->transform(), true);
    return item;
  }
  // Refers to the layout of the last pile made and is not owned here; a second call of Pile
  // replaces it.
  GridLayout3D* grid = nullptr;
};

TEST_F(LayoutTest, SlotsFillColumnsThenRowsThenLayersAroundTheCentre) {
  // Slot 9 with 2 columns and 2 rows is layer 2 (9 / 4), row 0, column 1. That gives x = 0.5, y =
  // 2 * 0.5 = 1 and z = -1. Centring applies to x and z, while layers grow upwards from y = 0.
  Pile(2, 2, 0);
  struct Case { int slot; Vector3 at; };
  for (Case c : {Case{0, {-0.5f, 0, -1}}, Case{1, {0.5f, 0, -1}}, Case{2, {-0.5f, 0, 1}}, Case{3, {0.5f, 0, 1}},
                 Case{4, {-0.5f, 0.5f, -1}}, Case{9, {0.5f, 1, -1}}})
    EXPECT_EQ(grid->SlotPosition(c.slot), c.at) << c.slot;
  // Without centring, slot 0 is the origin, and slot 3 is one step along x and one along z.
  grid->SetCentered(false);
  EXPECT_EQ(grid->SlotPosition(3), Vector3(1, 0, 2));
}

TEST_F(LayoutTest, ANewChildStandsInTheNextFreeSlotBeforeTheNextFrame) {
  GameObject* pile = Pile(2, 2, 0);
  Item(pile, "A");
  SeenAt* seen = nullptr;
  GameObject::Create("Producer")->AddComponent<RunOnce>()->work = [&] {
    seen = Item(pile, "B")->AddComponent<SeenAt>();  // delivered during a frame's Update
  };
  // The first frame runs the producer, which adds B. The second gives B its first Update, and by
  // then the layout must already have moved it from far away to slot 1, behind A.
  Frames(2);
  ASSERT_NE(seen, nullptr);
  ASSERT_EQ(seen->seen.size(), 1u);  // its first Update is in the next frame
  EXPECT_EQ(seen->seen[0], grid->SlotPosition(1));
}

TEST_F(LayoutTest, OthersCloseUpWhenOneLeavesOrIsDestroyedAndInactiveOnesAreSkipped) {
  GameObject* pile = Pile(3, 1, 0);
  std::vector<GameObject*> items;
  // Only three fit in the bottom layer, so D starts on top, in slot 3.
  for (const char* n : {"A", "B", "C", "D"}) items.push_back(Item(pile, n));
  Frames(1);
  EXPECT_EQ(items[3]->transform().localPosition(), grid->SlotPosition(3));

  // B leaves by re-parenting and A by destruction within the same frame; C and D must move up two
  // places together.
  items[1]->transform().SetParent(nullptr);  // handed out
  World::Destroy(items[0]);                  // gone at the end of this frame
  Frames(1);
  EXPECT_EQ(items[2]->transform().localPosition(), grid->SlotPosition(0));
  EXPECT_EQ(items[3]->transform().localPosition(), grid->SlotPosition(1));

  // An inactive child keeps its place among the siblings but takes no slot, so D moves to slot 0.
  items[2]->SetActive(false);  // released to a pool but still parented
  Frames(1);
  EXPECT_EQ(items[3]->transform().localPosition(), grid->SlotPosition(0));
}

TEST_F(LayoutTest, UnchangedChildrenAreLeftWhereCodeMovedThem) {
  GameObject* pile = Pile(2, 2, 0);
  GameObject* a = Item(pile);
  Frames(1);
  a->transform().SetLocalPosition({0, 3, 0});  // e.g. a hop into place
  // With no change to the children, the layout must not arrange again; doing so each frame would
  // undo the hop.
  Frames(2);
  EXPECT_EQ(a->transform().localPosition(), Vector3(0, 3, 0));
}

TEST_F(LayoutTest, AFullPileKeepsStackingAndSaysSoOnce) {
  camp::test::LogCapture log;
  GameObject* pile = Pile(1, 1, 2);
  for (int i = 0; i < 4; ++i) Item(pile);
  Frames(1);
  // A fifth child arranges the pile again while it is still too full. The message must not come a
  // second time, so the log still names 4 children.
  Item(pile);
  Frames(1);
  // The fifth child gets slot 4 although only 2 slots exist: 4 layers of 0.5 make a height of 2.
  EXPECT_EQ(pile->transform().GetChild(4)->localPosition(), Vector3(0, 2, 0));
  EXPECT_EQ(log.entries.size(), 1u);
  EXPECT_TRUE(log.Contains("GridLayout3D 'Pile' holds 4 children but has 2 slots"));
}

TEST_F(LayoutTest, UiGridPlacesCellsFromTheTopLeftInGridOrder) {
  GameObject* content = GameObject::Create("Content");
  content->AddComponent<RectTransform>()->SetSizeDelta({330, 400});
  auto* layout = content->AddComponent<GridLayoutGroup>();
  layout->SetCellSize({100, 50});
  layout->SetSpacing({10, 5});
  // Three cells need 3 * 100 + 2 * 10 = 320 of the 330 units; a fourth would not fit. Anchored
  // positions are cell centres measured from the top-left corner, so cell 2 is at 2 * 110 + 50 =
  // 270 and cell 3, in the second row, at -(55 + 25) = -80.
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) {
    GameObject* row = GameObject::Create("Row");
    row->transform().SetParent(&content->transform(), false);
    cells.push_back(row->AddComponent<RectTransform>());
  }
  GameObject::Create("NotUi")->transform().SetParent(&content->transform(), false);  // skipped
  Frames(1);
  // 330 wide fits three 100-wide cells with 10 between them.
  EXPECT_EQ(cells[0]->anchoredPosition(), Vector2(50, -25));
  EXPECT_EQ(cells[2]->anchoredPosition(), Vector2(270, -25));
  EXPECT_EQ(cells[3]->anchoredPosition(), Vector2(50, -80));
  EXPECT_EQ(cells[4]->sizeDelta(), Vector2(100, 50));
  // The same cell measured from the centre of the 330 by 400 content: -165 + 50 = -115 and 200 -
  // 25 = 175.
  EXPECT_EQ(cells[0]->transform().localPosition(), Vector3(-115, 175, 0));

  layout->SetConstraint(GridConstraint::FixedColumnCount);
  layout->SetConstraintCount(2);
  layout->SetStartAxis(GridAxis::Vertical);  // down the first column first: 3 rows
  Frames(1);
  // Five cells in two columns need three rows. Filling downwards, cell 2 ends the first column at
  // -(2 * 55 + 25) = -135 and cell 3 opens the second at 110 + 50 = 160.
  EXPECT_EQ(cells[2]->anchoredPosition(), Vector2(50, -135));
  EXPECT_EQ(cells[3]->anchoredPosition(), Vector2(160, -25));
}

// Every change to which children a layout holds, or to their order, arranges them again at the
// next check, also one made while the layout or its object was switched off.
TEST_F(LayoutTest, ArrangesAgainAfterEachChangeToItsChildren) {
  using Items = std::vector<GameObject*>;
  // The change may run frames of its own and may edit the item list, which is used afterwards to
  // read the order.
  struct Case {
    const char* what;
    std::function<void(GameObject* pile, Items& items)> change;
    std::vector<std::string> order;  // names in slot order after the change
  };
  const Case cases[] = {
      {"deactivated", [](GameObject*, Items& i) { i[1]->SetActive(false); }, {"A", "C"}},
      {"reactivated",
       [this](GameObject*, Items& i) {
         i[0]->SetActive(false);
         // Lets the layout close up to B and C first, so that the return of A is a change of its
         // own.
         Frames(1);
         i[0]->SetActive(true);
       },
       {"A", "B", "C"}},
      {"moved among its siblings", [](GameObject*, Items& i) { i[2]->transform().SetSiblingIndex(0); },
       {"C", "A", "B"}},
      {"re-parented away", [](GameObject*, Items& i) { i[0]->transform().SetParent(nullptr); }, {"B", "C"}},
      {"re-parented in",
       [this](GameObject* pile, Items& i) {
         i.push_back(Item(pile, "D"));
         i[3]->transform().SetSiblingIndex(1);
       },
       {"A", "D", "B", "C"}},
      {"destroyed",
       [](GameObject*, Items& i) {
         World::Destroy(i[0]);
         // The object is gone after the next frame, so its pointer must leave the list before the
         // loop below reads it.
         i.erase(i.begin());
       },
       {"B", "C"}},
      {"changed while the layout was disabled",
       [this](GameObject*, Items& i) {
         grid->SetEnabled(false);
         i[0]->SetActive(false);
         // This frame passes while the layout is disabled, so the change has to be noticed after
         // it is enabled again.
         Frames(1);
         grid->SetEnabled(true);
       },
       {"B", "C"}},
      {"changed while its object was inactive",
       [this](GameObject* pile, Items& i) {
         pile->SetActive(false);
         i[2]->transform().SetSiblingIndex(0);
         Frames(1);
         pile->SetActive(true);
       },
       {"C", "A", "B"}},
  };
  for (const Case& c : cases) {
    // Begins a new run for each case, so that each starts with its own pile; grid is set again by
    // Pile.
    Runtime::EndRun();
    Runtime::BeginRun();
    GameObject* pile = Pile(3, 1, 0);
    Items items;
    for (const char* n : {"A", "B", "C"}) items.push_back(Item(pile, n));
    Frames(1);
    c.change(pile, items);
    Frames(1);
    std::vector<std::string> order;
    // Rebuilds the order from positions alone. An item that stands in no slot is left out and two
    // in one slot are both listed, so either mistake makes the names differ.
    for (int slot = 0; slot < 4; ++slot)
      for (GameObject* item : items)
        if (item->activeSelf() && item->transform().parent() == &pile->transform() &&
            item->transform().localPosition() == grid->SlotPosition(slot))
          order.push_back(item->name);
    EXPECT_EQ(order, c.order) << c.what;
  }
}

TEST_F(LayoutTest, AUiChildThatGainsItsRectTransformTakesACell) {
  GameObject* content = GameObject::Create("Content");
  content->AddComponent<RectTransform>()->SetSizeDelta({330, 400});
  content->AddComponent<GridLayoutGroup>()->SetCellSize({100, 50});
  GameObject* first = GameObject::Create("Row");
  first->transform().SetParent(&content->transform(), false);
  first->AddComponent<RectTransform>();
  GameObject* late = GameObject::Create("Late");
  late->transform().SetParent(&content->transform(), false);
  Frames(1);
  // The list of children stays the same here; gaining the component alone must cause a new
  // arrangement. Without spacing, the second cell's centre is at 100 + 50 = 150.
  auto* rect = late->AddComponent<RectTransform>();
  Frames(1);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(150, -25));
}

}  // namespace
