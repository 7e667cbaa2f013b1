/*
 * Watches the game from outside by comparing its state after each frame with values remembered
 * earlier, and turns the changes into timed milestones. Observe is the entry point: when the game
 * controller's id changes it has StartLevel take new baselines, then runs the Watch methods, which
 * add to one shared milestone list. ReportJson and PrintSummary later combine that list and the
 * result with the runner's own figures. Nothing here changes the game.
 */
#include "app/PlayReport.h"

#include <typeindex>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "game/combat/BattleController.h"
#include "game/core/Manager.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/resources/ResourceProvider.h"
#include "game/resources/ResourceUIManager.h"
#include "game/resources/Unlockable.h"
#include "game/rewards/CoinManager.h"
#include "game/shop/ShopQueue.h"

namespace app {
namespace {

// The enum value is used as an index, so the names must keep the order of game::ResourceType, and
// the bound 9 must match the table's length. Other values give "?".
const char* KindName(game::ResourceType kind) {
  static const char* const kNames[] = {"Wood",     "DurianFruit", "BlueBerry", "StarFruit",   "Coin",
                                       "FireFlies", "BluePotion",  "RedPotion", "PurplePotion"};
  const int i = static_cast<int>(kind);
  return i >= 0 && i < 9 ? kNames[i] : "?";
}

// Objects carrying a component of the registered type `typeName`, inactive ones too; none when
// the build has no such type.
std::vector<engine::GameObject*> ObjectsWith(const char* typeName) {
  std::vector<engine::GameObject*> out;
  const engine::TypeInfo* wanted = engine::TypeRegistry::Find(typeName);
  if (!wanted) return out;
  for (engine::GameObject* go : engine::World::Objects()) {
    if (!go) continue;
    for (const auto& c : go->components()) {
      // typeid of the dereferenced component gives its run-time type, so components derived from
      // the wanted type count as well.
      const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(*c)));
      if (type && type->IsA(*wanted)) {
        out.push_back(go);
        // Stops at the first match, so an object with two such components is listed once.
        break;
      }
    }
  }
  return out;
}

}  // namespace

void PlayObserver::Add(const char* what, std::string detail) {
  _milestones.push_back({engine::Time::timeAsDouble(), what, std::move(detail)});
}

// A new scene load: the level shown now, and the things to watch in it.
void PlayObserver::StartLevel() {
  // Counted from one, so that WatchResult can compare it with TotalLevels.
  _level = game::LevelController::LevelIndex() + 1;
  // A game already over at this point counts as decided, so it is not reported as this level's
  // result.
  _decided = game::GameController::IsGameOver();
  // The battle flags start afresh with each level. _harvested and _sold are left alone: those
  // milestones come once per play.
  _battle = _allClear = false;
  _wavesSeen = 0;
  _sources.clear();
  _sourceHealth.clear();
  // The source and health lists are filled in pairs and share an index; the queue and unlockable
  // lists below work the same way.
  for (game::ResourceProvider* p : engine::World::FindObjectsOfType<game::ResourceProvider>(true)) {
    _sources.emplace_back(p);
    _sourceHealth.push_back(p->health);
  }
  _queues.clear();
  _served.clear();
  for (game::ShopQueue* q : engine::World::FindObjectsOfType<game::ShopQueue>(true)) {
    _queues.emplace_back(q);
    _served.push_back(q->ServedCount());
  }
  _unlockables.clear();
  _paid.clear();
  for (game::Unlockable* u : engine::World::FindObjectsOfType<game::Unlockable>(true)) {
    _unlockables.emplace_back(u);
    // Pay points already paid when the level starts are marked here, so they are not reported as
    // new unlocks.
    _paid.push_back(u->InUnlockProcess() || u->IsRequestComplete());
  }
  _armies.clear();
  // A house that is active from the start counts as opened already and gives no milestone.
  for (engine::GameObject* go : ObjectsWith("ArmyHouse")) _armies.push_back({engine::Ref<engine::GameObject>(go), go->activeInHierarchy()});
}

void PlayObserver::WatchSources() {
  if (_harvested) return;
  for (std::size_t i = 0; i < _sources.size(); ++i) {
    const game::ResourceProvider* p = _sources[i].Get();
    // A source that no longer exists is skipped but keeps its place, since the two lists are
    // matched by index.
    if (!p) continue;
    if (p->health < _sourceHealth[i]) {
      _harvested = true;
      Add("harvest", fmt::format("{} from {}", KindName(p->myResourceType), p->transform().GetPath()));
      return;
    }
    // The baseline follows the health upwards too: with 3, 5, 4 on successive frames, the fall
    // from 5 to 4 is the stroke, although 4 is above the first value.
    _sourceHealth[i] = p->health;
  }
}

void PlayObserver::WatchSales() {
  if (_sold) return;
  for (std::size_t i = 0; i < _queues.size(); ++i) {
    const game::ShopQueue* q = _queues[i].Get();
    // Compared with the count at level start, which needs no updating because the first sale ends
    // the watch.
    if (!q || q->ServedCount() == _served[i]) continue;
    _sold = true;
    // The price is quantity times coin value: 3 pieces at 5 coins are reported as 15 coins.
    Add("sale", fmt::format("{} {} for {} coins", q->RequestedQuantity(), KindName(q->RequestedResourceType()),
                            q->RequestedQuantity() * q->CoinValue()));
    return;
  }
}

void PlayObserver::WatchUnlocks() {
  for (std::size_t i = 0; i < _unlockables.size(); ++i) {
    const game::Unlockable* u = _unlockables[i].Get();
    // _paid keeps each pay point to one milestone. There is no early return after a find, as
    // several may be paid off in the same frame.
    if (_paid[i] || !u || !u->InUnlockProcess()) continue;
    _paid[i] = true;
    Add("unlock", u->transform().GetPath());
  }
}

void PlayObserver::WatchArmies() {
  for (Watched& house : _armies) {
    // Once set, the flag stays, so a house that is hidden and shown again is not reported twice.
    if (house.opened) continue;
    const engine::GameObject* go = house.house.Get();
    if (!go || !go->activeInHierarchy()) continue;
    house.opened = true;
    Add("army", go->transform().GetPath());
  }
}

// The battle controller's state (a scene without battles has none).
void PlayObserver::WatchBattle() {
  game::BattleController* battle = game::Manager::BattleController();
  if (!battle || _allClear) return;
  if (!_battle) {
    // Waves are not looked at before the battle has started, so "battle" always precedes
    // "all-clear" within a level.
    if (!battle->battleStarted()) return;
    _battle = true;
    Add("battle", fmt::format("level {}", _level));
  }
  // Cleared once the waves that joined have all gone.
  const int waves = static_cast<int>(battle->currentWaves.size());
  if (waves > 0) _wavesSeen = std::max(_wavesSeen, waves);
  // An empty wave list alone is not enough, since it may be empty before the first wave joins.
  // With sizes 0, 1, 2, 0 the last frame is the all-clear, because _wavesSeen is 2 by then.
  if (_wavesSeen > 0 && waves == 0) {
    _allClear = true;
    Add("all-clear", fmt::format("level {}", _level));
  }
}

void PlayObserver::WatchResult() {
  if (_decided || !game::GameController::IsGameOver()) return;
  _decided = true;
  const game::GameController* controller = game::Manager::GameController();
  const engine::Canvas* victory = controller ? controller->victoryPanel.Get() : nullptr;
  // The outcome is read from the screen: an active victory panel means won. A missing controller
  // or panel therefore counts as defeat.
  const bool won = victory && victory->isActiveAndEnabled();
  _result = won ? "victory" : "defeat";
  Add(_result.c_str(), fmt::format("level {}", _level));
  if (won && _level >= game::LevelController::TotalLevels()) _lastLevelWon = true;
}

void PlayObserver::Observe() {
  const game::GameController* controller = game::Manager::GameController();
  if (!controller) return;
  // The controller's id stands for the scene load, so playing the same level again also takes new
  // baselines.
  if (controller->gameObject().id() != _scene) {
    _scene = controller->gameObject().id();
    // Drops the previous level's "victory" or "defeat", so that result() speaks of the latest
    // level only.
    if (_decided || !_milestones.empty()) _result = "unfinished";  // the next level is under way
    // Must come before the Watch methods, which index the baseline lists it fills.
    StartLevel();
  }
  WatchSources();
  WatchSales();
  WatchUnlocks();
  WatchArmies();
  WatchBattle();
  WatchResult();
}

const char* PlayObserver::result() const { return _result.c_str(); }

double PlayObserver::FirstAt(const std::string& what) const {
  // Milestones are appended as they happen, so the first match is the earliest. Zero is a possible
  // time, hence -1 for none.
  for (const Milestone& m : _milestones)
    if (m.what == what) return m.t;
  return -1;
}

engine::Json PlayObserver::Holdings() {
  engine::Json out = engine::Json::object();
  if (const game::ResourceUIManager* ledger = game::Manager::ResourceUIManager())
    for (const game::CollectibleResource& row : ledger->allResources) out[KindName(row.resourceType)] = row.resourceCount;
  // Written after the ledger's rows, so the wallet's figure replaces a "Coin" row. A missing
  // manager just leaves its entries out.
  if (const game::CoinManager* wallet = game::Manager::CoinManager()) out["Coin"] = wallet->coins;
  return out;
}

// "coins" repeats the holdings' "Coin" entry, or 0 without one. `holdings` must be a JSON object,
// as Holdings() returns even when empty.
engine::Json ReportJson(const PlayFigures& f, const PlayObserver& observer) {
  engine::Json milestones = engine::Json::array();
  for (const Milestone& m : observer.milestones()) milestones.push_back({{"t", m.t}, {"what", m.what}, {"detail", m.detail}});
  engine::Json report = {{"scene", f.scene},
                         {"seed", f.seed},
                         {"frames", f.frames},
                         {"gameSeconds", f.gameSeconds},
                         {"wallSeconds", f.wallSeconds},
                         {"result", observer.result()},
                         {"milestones", milestones},
                         {"holdings", f.holdings},
                         {"coins", f.holdings.value("Coin", 0)},
                         {"quit", f.quit},
                         {"log", {{"info", f.logCounts[0]}, {"warning", f.logCounts[1]}, {"error", f.logCounts[2]}}},
                         {"player", f.player}};
  // Without the autopilot the key is absent, not null.
  if (!f.autopilot.is_null()) report["autopilot"] = f.autopilot;
  return report;
}

void PrintSummary(std::FILE* out, const PlayFigures& f, const PlayObserver& observer) {
  // Guards against dividing by zero; 1200 frames in 4 wall seconds print as 300.
  const double rate = f.wallSeconds > 0 ? static_cast<double>(f.frames) / f.wallSeconds : 0;
  std::fprintf(out, "result: %s after %.1f s of game time (%lld frames, %.0f frames per wall second)\n", observer.result(),
               f.gameSeconds, static_cast<long long>(f.frames), rate);
  for (const Milestone& m : observer.milestones())
    std::fprintf(out, "  %8.1f s  %-9s %s\n", m.t, m.what.c_str(), m.detail.c_str());
  std::string held;
  // Zero counts are left out: {"BluePotion":2,"Coin":12,"Wood":0} prints "2 BluePotion, 12 Coin".
  for (const auto& [kind, count] : f.holdings.items())
    if (count.is_number() && count.get<int>() != 0) held += fmt::format("{}{} {}", held.empty() ? "" : ", ", count.get<int>(), kind);
  std::fprintf(out, "holdings: %s\n", held.empty() ? "nothing" : held.c_str());
}

}  // namespace app
