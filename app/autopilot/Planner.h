#pragma once
// The autopilot's policy: a decision table over what it sees. Rows are tried in order; the
// first whose condition holds gives the next goal (what to do, where to stand, how long at most).
// A goal runs until its own end condition (see Finished) and then the table is asked again.
#include <string>
#include <vector>

#include "app/autopilot/Perception.h"

namespace app::autopilot {

enum class Action {
  None,
  Continue,   ///< tap a result panel's continue button
  Reward,     ///< walk into the level's reward
  Battle,     ///< walk into the battle gate
  Pay,        ///< stand on a pay point
  Collect,    ///< stand in a storage until it is empty
  Brew,       ///< stand on a potion station and tap its buy button
  Stock,      ///< stand in the counter's zone until the goods are on it
  Harvest,    ///< stand by a source until it is cut down
  Fight,      ///< stand still in the battle (the character fights by itself)
  Wait,       ///< stand by the coin storage for a while
  StepOut,    ///< walk out of a zone, to walk in again (zones act on entering)
};

const char* ActionName(Action action);

struct Goal {
  Action action = Action::None;
  /// The table row that chose it.
  const char* rule = "";
  /// What it is about (a pay point, a source, a button, ...).
  engine::ObjectId object;
  std::string objectName;
  /// Where to stand, and how near (horizontally) counts as there.
  engine::Vector3 position{0};
  float radius = 1;
  /// Seconds it may take once there, and in all.
  double stay = 5;
  double limit = 45;
};

/// What the policy wants: the pay point it works towards and what is still missing for it.
struct Plan {
  /// Index into Sight::payPoints, or -1 when none can be worked towards.
  int target = -1;
  /// Amounts of each kind still to gather for the target (raw goods, coins; potions' recipes
  /// included), beyond what is held.
  Holdings missing{};
};

/// Picks the pay point to work towards and what it still takes.
Plan MakePlan(const Sight& sight);

/// One row of the decision table.
struct Rule {
  const char* name;
  /// Fills `goal` and returns true when the row applies.
  bool (*applies)(const Sight& sight, const Plan& plan, Goal& goal);
};

/// The table, in priority order.
const std::vector<Rule>& DecisionTable();

/// The first row that applies (a Wait goal when none does).
Goal Decide(const Sight& sight);

/// Progress of the goal under way, kept by the autopilot.
struct GoalState {
  Goal goal;
  double startedAt = 0;
  /// Game time it got there (negative: not yet).
  double arrivedAt = -1;
  /// Last time what it works on changed (a badge counted down, a pile shrank, ...).
  double progressAt = 0;
  int lastAmount = -1;
  bool tapped = false;
};

/// Something the autopilot gave up on: a goal whose time ran out before it got there (a pay point
/// behind something the path cannot pass, a pile it keeps being pushed away from). It is left out
/// of the sight until `until` (game seconds), so the table works on something else meanwhile.
struct GaveUp {
  engine::ObjectId object;
  double until = 0;
};

/// Seconds an object given up on is passed over.
inline constexpr double kGiveUpSeconds = 60;

/// Whether `finished` ended on its overall limit at `now` without having got there (a step out of
/// a zone is not given up on: it only makes way for walking in again).
bool GaveUpOnTheWay(const GoalState& finished, double now);

/// Leaves out of `sight` the objects of `list` still given up on at the sight's time.
void PassOver(Sight& sight, const std::vector<GaveUp>& list);

/// Whether the goal under way is over, given what is seen now.
bool Finished(GoalState& state, const Sight& sight);

/// The rows that cannot wait for the goal under way to end (a result panel, the reward, the
/// battle): `next` from one of them replaces a goal of another action.
bool Preempts(const Goal& next, const Goal& current);

/// Zones act when the player walks in (a pile hands out what it holds then, a pay point starts
/// its count-down then): a goal that stood in a zone without progress and is chosen again is
/// preceded by stepping out of it. Fills `out` and returns true when `next` needs that.
bool NeedsStepOut(const GoalState& finished, const Goal& next, const Sight& sight, Goal& out);

}  // namespace app::autopilot
