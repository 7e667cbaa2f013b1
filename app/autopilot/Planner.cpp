#include "app/autopilot/Planner.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace app::autopilot {
namespace {

using RT = game::ResourceType;

// How near counts as "there", world units (horizontal).
constexpr float kOnSpot = 0.6f;
// Where to stand by a source: inside the player's harvest reach (3), clear of its trunk.
constexpr float kHarvestDistance = 1.8f;
// A pile worth the walk.
constexpr int kCoinsWorthTheWalk = 8;
constexpr int kGoodsWorthTheWalk = 3;
// Goods on hand worth a walk to the counter.
constexpr int kStockWorthTheWalk = 4;
// Seconds without progress after which standing on a pay point, a pile or the counter stops.
constexpr double kStallSeconds = 2.5;
// Seconds a harvest waits, once the source is cut down, for the last items to be credited.
constexpr double kSettleSeconds = 0.8;
// Far enough from a zone for the player's pick-up sphere (radius 5) to leave it.
constexpr float kStepOutDistance = 8.5f;
// A potion counts this much in how dear a pay point is (it takes several harvests and a brew).
constexpr int kPotionWeight = 10;
// Seconds of battle after which the armies are taken to be stuck (the battles are won in 5 to
// 20): the player goes for the nearest enemy itself.
constexpr double kBattleStallSeconds = 40;
// How near the hunted enemy to walk: inside the player's attack reach (3).
constexpr float kHuntReach = 2;

bool IsPotion(RT k) { return k == RT::BluePotion || k == RT::RedPotion || k == RT::PurplePotion; }
bool IsRaw(RT k) { return k == RT::Wood || k == RT::DurianFruit || k == RT::BlueBerry || k == RT::StarFruit; }
std::size_t Slot(RT k) { return static_cast<std::size_t>(Index(k)); }

float Flat(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

const StationView* StationFor(const Sight& s, RT potion) {
  for (const StationView& st : s.stations)
    if (st.potion == potion) return &st;
  return nullptr;
}

int Stored(const Sight& s, RT kind) {
  int n = 0;
  for (const StorageView& st : s.storages)
    if (st.kind == kind) n += st.stored;
  return n;
}

// The player can come by the kind in this level as it stands now.
bool Obtainable(const Sight& s, RT kind) {
  if (kind == RT::Coin) return !s.counters.empty() || Stored(s, RT::Coin) > 0;
  if (IsPotion(kind)) return StationFor(s, kind) != nullptr || Stored(s, kind) > 0;
  return std::any_of(s.sources.begin(), s.sources.end(), [kind](const SourceView& src) { return src.kind == kind; }) ||
         Stored(s, kind) > 0;
}

int Weight(const PayPointView& p) {
  int w = 0;
  for (const Amount& a : p.owed) w += a.count * (IsPotion(a.kind) ? kPotionWeight : 1);
  return w;
}

bool Affordable(const Sight& s, const PayPointView& p) {
  return std::all_of(p.owed.begin(), p.owed.end(), [&](const Amount& a) { return s.Has(a.kind) >= a.count; });
}

// Of the candidates, the one `better` prefers, ties to the nearest.
template <class T, class Key>
const T* Best(const std::vector<T>& items, const Sight& s, bool (*usable)(const Sight&, const T&), Key key) {
  const T* best = nullptr;
  for (const T& item : items) {
    if (!usable(s, item)) continue;
    if (!best || key(item) < key(*best) ||
        (key(item) == key(*best) && Flat(item.position, s.playerPosition) < Flat(best->position, s.playerPosition)))
      best = &item;
  }
  return best;
}

void StandOn(Goal& g, Action action, const char* rule, engine::ObjectId id, std::string name, const engine::Vector3& at,
             double stay) {
  g.action = action;
  g.rule = rule;
  g.object = id;
  g.objectName = std::move(name);
  g.position = at;
  g.radius = kOnSpot;
  g.stay = stay;
}

// What the plan still reserves of a kind for its target (so it is not sold meanwhile).
bool Reserved(const Plan& plan, const Sight& s, RT kind) {
  if (plan.target < 0) return false;
  return plan.missing[Slot(kind)] > 0 ||
         std::any_of(s.payPoints[static_cast<std::size_t>(plan.target)].owed.begin(),
                     s.payPoints[static_cast<std::size_t>(plan.target)].owed.end(),
                     [kind](const Amount& a) { return a.kind == kind; });
}

// ---- the rows ----

bool TapContinue(const Sight& s, const Plan&, Goal& g) {
  if (!s.continueButton) return false;
  StandOn(g, Action::Continue, "continue", s.continueButton, "continue", s.playerPosition, 1);
  g.radius = 1e6f;
  return true;
}

// The result is decided and its panel is on its way: nothing left to do in this level.
bool AwaitPanel(const Sight& s, const Plan&, Goal& g) {
  if (!s.gameOver) return false;
  StandOn(g, Action::Wait, "await-panel", {}, "the result panel", s.playerPosition, 0.5);
  g.radius = 1e6f;
  return true;
}

bool TakeReward(const Sight& s, const Plan&, Goal& g) {
  if (s.gameOver || s.rewards.empty() || !s.hasPlayer) return false;
  StandOn(g, Action::Reward, "reward", s.rewards.front().id, "reward", s.rewards.front().position, 5);
  g.radius = 0.3f;
  return true;
}

// An enemy in reach: stand still, and the character fights it.
bool FightNear(const Sight& s, const Plan&, Goal& g) {
  if (!s.enemyNear || s.gameOver) return false;
  StandOn(g, Action::Fight, "fight-near", {}, "enemy", s.playerPosition, 1.5);
  g.radius = 1e6f;
  return true;
}

bool Fight(const Sight& s, const Plan&, Goal& g) {
  if (!s.inBattle || s.gameOver || !s.rewards.empty()) return false;
  StandOn(g, Action::Fight, "fight", {}, "battle", s.playerPosition, 2);
  g.radius = 1e6f;
  return true;
}

// The battle drags on and no enemy comes near: walk up to the nearest one.
bool Hunt(const Sight& s, const Plan&, Goal& g) {
  if (!s.inBattle || s.gameOver || !s.rewards.empty() || !s.enemySeen || s.battleSeconds < kBattleStallSeconds) return false;
  StandOn(g, Action::Fight, "hunt", {}, "enemy", s.nearestEnemy, 3);
  g.radius = kHuntReach;
  g.limit = 10;
  return true;
}

bool PayAffordable(const Sight& s, const Plan&, Goal& g) {
  const PayPointView* p = Best<PayPointView>(
      s.payPoints, s, [](const Sight& seen, const PayPointView& point) { return !point.closing && Affordable(seen, point); },
      [](const PayPointView& point) { return point.total(); });
  if (!p) return false;
  StandOn(g, Action::Pay, "pay-affordable", p->id, p->name, p->position, 8);
  return true;
}

bool CollectPotions(const Sight& s, const Plan&, Goal& g) {
  auto owedSomewhere = [&s](RT kind) {
    for (const PayPointView& p : s.payPoints)
      for (const Amount& a : p.owed)
        if (!p.closing && a.kind == kind && s.Has(kind) < a.count) return true;
    return false;
  };
  for (const StorageView& st : s.storages) {
    if (!IsPotion(st.kind) || st.stored == 0 || !owedSomewhere(st.kind)) continue;
    StandOn(g, Action::Collect, "collect-potions", st.id, "potions", st.position, 6);
    return true;
  }
  return false;
}

// The target's goods are all on hand (pay them before the counter takes them), or only coins
// are owed and some are on hand.
bool PayPartly(const Sight& s, const Plan& plan, Goal& g) {
  if (plan.target < 0) return false;
  const PayPointView& p = s.payPoints[static_cast<std::size_t>(plan.target)];
  bool items = false, allItems = true;
  int coinsOwed = 0;
  for (const Amount& a : p.owed) {
    if (a.kind == RT::Coin) {
      coinsOwed = a.count;
      continue;
    }
    items = true;
    allItems &= s.Has(a.kind) >= a.count;
  }
  const bool pay = items ? allItems : s.Has(RT::Coin) >= std::min(coinsOwed, 20);
  if (!pay) return false;
  StandOn(g, Action::Pay, "pay-partly", p.id, p.name, p.position, 8);
  return true;
}

bool Brew(const Sight& s, const Plan& plan, Goal& g) {
  for (const StationView& st : s.stations) {
    if (plan.missing[Slot(st.potion)] <= 0 || st.room <= st.pending) continue;
    const bool affordable =
        std::all_of(st.recipe.begin(), st.recipe.end(), [&s](const Amount& a) { return s.Has(a.kind) >= a.count; });
    if (!affordable) continue;
    StandOn(g, Action::Brew, "brew", st.id, "station", st.position, 3);
    return true;
  }
  return false;
}

bool CollectCoins(const Sight& s, const Plan& plan, Goal& g) {
  const int wanted = std::max(1, plan.missing[Slot(RT::Coin)]);
  for (const StorageView& st : s.storages) {
    if (st.kind != RT::Coin || st.stored == 0) continue;
    if (st.stored < std::min(kCoinsWorthTheWalk, wanted) && st.stored < st.capacity) continue;
    StandOn(g, Action::Collect, "collect-coins", st.id, "coins", st.position, 8);
    return true;
  }
  return false;
}

// Goods worth having more of: the target lacks them, or the counter has room for more than is on hand.
bool Wanted(const Sight& s, const Plan& plan, RT kind) {
  if (plan.missing[Slot(kind)] > 0) return true;
  for (const CounterView& c : s.counters)
    for (const GoodView& good : c.goods)
      if (good.kind == kind && good.count + s.Has(kind) < good.capacity) return true;
  return false;
}

bool CollectGoods(const Sight& s, const Plan& plan, Goal& g) {
  for (const StorageView& st : s.storages) {
    if (!IsRaw(st.kind) || st.stored < std::min(kGoodsWorthTheWalk, st.capacity) || !Wanted(s, plan, st.kind)) continue;
    StandOn(g, Action::Collect, "collect-goods", st.id, "goods", st.position, 6);
    return true;
  }
  return false;
}

bool HarvestFor(const Sight& s, Goal& g, const char* rule, bool (*wanted)(const Sight&, const Plan&, RT), const Plan& plan) {
  const SourceView* best = nullptr;
  for (const SourceView& src : s.sources)
    if (src.ready && wanted(s, plan, src.kind) &&
        (!best || Flat(src.position, s.playerPosition) < Flat(best->position, s.playerPosition)))
      best = &src;
  if (!best) return false;
  // Stand on the near side of it.
  engine::Vector3 away = s.playerPosition - best->position;
  away.y = 0;
  const float length = std::hypot(away.x, away.z);
  away = length > 0.1f ? away / length : engine::Vector3(0, 0, -1);
  StandOn(g, Action::Harvest, rule, best->id, "source", best->position + away * kHarvestDistance, 10);
  return true;
}

bool HarvestNeeded(const Sight& s, const Plan& plan, Goal& g) {
  return HarvestFor(s, g, "harvest-needed", [](const Sight&, const Plan& p, RT k) { return p.missing[Slot(k)] > 0; }, plan);
}

// Goods on hand the counter has room for; none while the plan still gathers one of them.
int Sellable(const Sight& s, const Plan& plan, const CounterView& c, bool& reserved) {
  int n = 0;
  reserved = false;
  for (const GoodView& good : c.goods) {
    if (s.Has(good.kind) > 0 && Reserved(plan, s, good.kind)) reserved = true;
    n += std::min(s.Has(good.kind), std::max(0, good.capacity - good.count));
  }
  return n;
}

bool ReadySourceOf(const Sight& s, const CounterView& c) {
  for (const SourceView& src : s.sources)
    for (const GoodView& good : c.goods)
      if (src.ready && src.kind == good.kind) return true;
  return false;
}

bool Stock(const Sight& s, const Plan& plan, Goal& g) {
  for (const CounterView& c : s.counters) {
    bool reserved = false;
    const int n = Sellable(s, plan, c, reserved);
    if (reserved || n == 0 || (n < kStockWorthTheWalk && ReadySourceOf(s, c))) continue;
    StandOn(g, Action::Stock, "stock", c.id, "counter", c.position, 6);
    return true;
  }
  return false;
}

// Coins are lacking, or nothing else is to be done now (potions brewing): goods to sell.
bool HarvestGoods(const Sight& s, const Plan& plan, Goal& g) {
  auto wanted = [](const Sight& seen, const Plan& p, RT kind) {
    if (Reserved(p, seen, kind)) return false;
    for (const CounterView& c : seen.counters)
      for (const GoodView& good : c.goods)
        if (good.kind == kind && good.count + seen.Has(kind) < good.capacity) return true;
    return false;
  };
  return HarvestFor(s, g, "harvest-goods", wanted, plan);
}

bool StartBattle(const Sight& s, const Plan& plan, Goal& g) {
  if (plan.target >= 0 || s.battleGates.empty() || s.inBattle || s.gameOver) return false;
  StandOn(g, Action::Battle, "battle", s.battleGates.front().id, "battle gate", s.battleGates.front().position, 5);
  g.radius = 0.3f;
  return true;
}

bool Wait(const Sight& s, const Plan&, Goal& g) {
  for (const StorageView& st : s.storages)
    if (st.kind == RT::Coin) {
      StandOn(g, Action::Wait, "wait", st.id, "coins", st.position, 1);
      g.radius = 3;
      return true;
    }
  StandOn(g, Action::Wait, "wait", {}, "here", s.playerPosition, 1);
  g.radius = 1e6f;
  return true;
}

}  // namespace

const char* ActionName(Action action) {
  switch (action) {
    case Action::None: return "none";
    case Action::Continue: return "continue";
    case Action::Reward: return "reward";
    case Action::Battle: return "battle";
    case Action::Pay: return "pay";
    case Action::Collect: return "collect";
    case Action::Brew: return "brew";
    case Action::Stock: return "stock";
    case Action::Harvest: return "harvest";
    case Action::Fight: return "fight";
    case Action::Wait: return "wait";
    case Action::StepOut: return "step out of";
  }
  return "?";
}

Plan MakePlan(const Sight& s) {
  Plan plan;
  for (std::size_t i = 0; i < s.payPoints.size(); ++i) {
    const PayPointView& p = s.payPoints[i];
    if (p.closing || !std::all_of(p.owed.begin(), p.owed.end(), [&s](const Amount& a) { return Obtainable(s, a.kind); }))
      continue;
    if (plan.target >= 0) {
      const PayPointView& best = s.payPoints[static_cast<std::size_t>(plan.target)];
      if (Weight(p) > Weight(best) ||
          (Weight(p) == Weight(best) && Flat(p.position, s.playerPosition) >= Flat(best.position, s.playerPosition)))
        continue;
    }
    plan.target = static_cast<int>(i);
  }
  if (plan.target < 0) return plan;
  Holdings need{};
  for (const Amount& a : s.payPoints[static_cast<std::size_t>(plan.target)].owed) {
    if (!IsPotion(a.kind)) {
      need[Slot(a.kind)] += a.count;
      continue;
    }
    const StationView* station = StationFor(s, a.kind);
    const int brew = std::max(0, a.count - s.Has(a.kind) - Stored(s, a.kind) - (station ? station->pending : 0));
    plan.missing[Slot(a.kind)] = brew;
    if (station)
      for (const Amount& r : station->recipe) need[Slot(r.kind)] += r.count * brew;
  }
  for (int k = 0; k < kKinds; ++k)
    if (!IsPotion(static_cast<RT>(k)))
      plan.missing[static_cast<std::size_t>(k)] = std::max(0, need[static_cast<std::size_t>(k)] - s.holdings[static_cast<std::size_t>(k)]);
  return plan;
}

const std::vector<Rule>& DecisionTable() {
  static const std::vector<Rule> table = {
      {"continue", TapContinue},           // a result panel waits for its tap
      {"await-panel", AwaitPanel},         // the result is decided: wait for its panel
      {"fight-near", FightNear},           // an enemy in reach: stand and fight it
      {"reward", TakeReward},              // the battle is won: walk into the reward
      {"hunt", Hunt},                      // the battle drags on: go for the nearest enemy
      {"fight", Fight},                    // in the battle: stand and fight
      {"pay-affordable", PayAffordable},   // the cheapest pay point that can be paid off now
      {"collect-potions", CollectPotions}, // potions a pay point asks for wait in the lab
      {"pay-partly", PayPartly},           // the target's goods are on hand: pay them in
      {"brew", Brew},                      // a potion the target asks for can be brewed
      {"collect-coins", CollectCoins},     // the shop's coins piled up
      {"collect-goods", CollectGoods},     // the helpers' piles
      {"harvest-needed", HarvestNeeded},   // goods the target asks for
      {"battle", StartBattle},             // nothing left to pay for: start the battle
      {"stock", Stock},                    // goods on hand for the counter
      {"harvest-goods", HarvestGoods},     // goods to sell for coins
      {"wait", Wait},                      // customers are on their way
  };
  return table;
}

Goal Decide(const Sight& sight) {
  const Plan plan = MakePlan(sight);
  Goal goal;
  for (const Rule& rule : DecisionTable())
    if (rule.applies(sight, plan, goal)) return goal;
  return goal;
}

namespace {

const PayPointView* FindPayPoint(const Sight& s, engine::ObjectId id) {
  for (const PayPointView& p : s.payPoints)
    if (p.id == id) return &p;
  return nullptr;
}
const StorageView* FindStorage(const Sight& s, engine::ObjectId id) {
  for (const StorageView& st : s.storages)
    if (st.id == id) return &st;
  return nullptr;
}
const SourceView* FindSource(const Sight& s, engine::ObjectId id) {
  for (const SourceView& src : s.sources)
    if (src.id == id) return &src;
  return nullptr;
}
const CounterView* FindCounter(const Sight& s, engine::ObjectId id) {
  for (const CounterView& c : s.counters)
    if (c.id == id) return &c;
  return nullptr;
}

// Follows a number that should change while the goal works; true once it stood still too long.
bool Stalled(GoalState& st, int amount, double now) {
  if (amount != st.lastAmount) {
    st.lastAmount = amount;
    st.progressAt = now;
  }
  return st.arrivedAt >= 0 && now - std::max(st.arrivedAt, st.progressAt) > kStallSeconds;
}

}  // namespace

bool Finished(GoalState& st, const Sight& s) {
  const double now = s.time;
  const Goal& g = st.goal;
  if (now - st.startedAt > g.limit) return true;
  if (st.arrivedAt >= 0 && now - st.arrivedAt > g.stay) return true;
  switch (g.action) {
    case Action::None: return true;
    case Action::Continue: return st.tapped || !s.continueButton;
    case Action::Reward: return s.gameOver || s.rewards.empty();
    case Action::Battle: return s.inBattle || s.battleGates.empty() || s.gameOver;
    case Action::Fight: {
      if (s.gameOver) return true;
      const std::string_view rule = g.rule;
      if (rule == "fight-near") return !s.enemyNear;
      return !s.inBattle || !s.rewards.empty() || (rule == "hunt" && s.enemyNear);
    }
    case Action::Pay: {
      const PayPointView* p = FindPayPoint(s, g.object);
      return !p || p->closing || Stalled(st, p->total(), now);
    }
    case Action::Collect: {
      const StorageView* storage = FindStorage(s, g.object);
      return !storage || storage->stored == 0 || Stalled(st, storage->stored, now);
    }
    case Action::Brew: return st.tapped && now - st.progressAt > 0.5;
    case Action::Stock: {
      const CounterView* c = FindCounter(s, g.object);
      if (!c) return true;
      int held = 0;
      for (const GoodView& good : c->goods) held += s.Has(good.kind);
      return held == 0 || Stalled(st, held, now);
    }
    case Action::Harvest: {
      const SourceView* src = FindSource(s, g.object);
      if (!src) return true;
      if (src->ready) return false;
      if (st.lastAmount != -2) {  // cut down just now: let the last items be credited
        st.lastAmount = -2;
        st.progressAt = now;
      }
      return now - st.progressAt > kSettleSeconds;
    }
    case Action::Wait:
    case Action::StepOut: return false;
  }
  return true;
}

bool GaveUpOnTheWay(const GoalState& finished, double now) {
  return finished.goal.object && finished.goal.action != Action::StepOut && finished.arrivedAt < 0 &&
         now - finished.startedAt > finished.goal.limit;
}

void PassOver(Sight& s, const std::vector<GaveUp>& list) {
  auto given = [&](engine::ObjectId id) {
    return std::any_of(list.begin(), list.end(), [&](const GaveUp& g) { return g.object == id && s.time < g.until; });
  };
  auto drop = [&](auto& views) { std::erase_if(views, [&](const auto& v) { return given(v.id); }); };
  drop(s.sources);
  drop(s.payPoints);
  drop(s.storages);
  drop(s.counters);
  drop(s.stations);
  drop(s.rewards);
  drop(s.battleGates);
}

bool Preempts(const Goal& next, const Goal& current) {
  const bool urgent = next.action == Action::Continue || next.action == Action::Reward || next.action == Action::Fight;
  return urgent && next.action != current.action;
}

bool NeedsStepOut(const GoalState& finished, const Goal& next, const Sight& s, Goal& out) {
  const bool zone = next.action == Action::Collect || next.action == Action::Pay || next.action == Action::Stock ||
                    next.action == Action::Brew;
  if (!zone || finished.goal.action != next.action || !(finished.goal.object == next.object) || finished.arrivedAt < 0)
    return false;
  engine::Vector3 away = s.playerPosition - next.position;
  away.y = 0;
  const float length = std::hypot(away.x, away.z);
  away = length > 0.1f ? away / length : engine::Vector3(1, 0, 0);
  StandOn(out, Action::StepOut, "step-out", next.object, next.objectName, next.position + away * kStepOutDistance, 0);
  out.limit = 6;
  return true;
}

}  // namespace app::autopilot
