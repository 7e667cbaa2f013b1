#pragma once
// What happened in a `camp play`, as the runner sees the game after each frame: milestones taken
// from the game's own state changes (a source's first stroke, a customer served, a pay point
// paid off, an army house opened, the battle started and cleared, the result decided), the
// result, and the final holdings. Written as the --report JSON and printed as a short summary.
// Independent of who plays (the autopilot or a person).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Json.h"

namespace game {
class ResourceProvider;
class ShopQueue;
class Unlockable;
}  // namespace game

namespace app {

struct Milestone {
  double t = 0;        ///< game seconds
  std::string what;    ///< harvest, sale, unlock, army, battle, all-clear, victory, defeat
  std::string detail;  ///< what exactly, for a person
};

class PlayObserver {
 public:
  /// Looks at the game after a frame (Runtime::Frame); cheap enough for every frame.
  void Observe();

  const std::vector<Milestone>& milestones() const { return _milestones; }
  /// "victory" or "defeat" when the last level played has a result, else "unfinished".
  const char* result() const;
  /// The last level of the level list has been won.
  bool lastLevelWon() const { return _lastLevelWon; }
  /// Seconds of game time to the first milestone of a kind; negative when none came.
  double FirstAt(const std::string& what) const;

  /// The player's holdings by kind name (the ledger's counts and the wallet's coins).
  static engine::Json Holdings();

 private:
  void StartLevel();
  void Refresh();
  void Add(const char* what, std::string detail);
  void WatchSources();
  void WatchSales();
  void WatchUnlocks();
  void WatchArmies();
  void WatchBattle();
  void WatchResult();

  /// An army house, and whether it has been seen open.
  struct Watched {
    engine::Ref<engine::GameObject> house;
    bool opened = false;
  };
  engine::ObjectId _scene;  // the game controller of the level under way
  int _level = 0;
  double _refreshAt = 0;
  std::vector<engine::Ref<game::ResourceProvider>> _sources;
  std::vector<int> _sourceHealth;
  std::vector<engine::Ref<game::ShopQueue>> _queues;
  std::vector<int> _served;
  std::vector<engine::Ref<game::Unlockable>> _unlockables;
  std::vector<bool> _paid;
  std::vector<Watched> _armies;
  bool _harvested = false, _sold = false;
  bool _battle = false, _allClear = false, _decided = false;
  int _wavesSeen = 0;
  bool _lastLevelWon = false;
  std::string _result = "unfinished";
  std::vector<Milestone> _milestones;
};

/// The --report document.
struct PlayFigures {
  std::string scene;
  std::uint32_t seed = 1;
  std::int64_t frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  bool quit = false;
  int logCounts[3] = {0, 0, 0};
  engine::Json player;  ///< final position, or null
  engine::Json holdings;
  engine::Json autopilot;  ///< null without the autopilot
};

engine::Json ReportJson(const PlayFigures& figures, const PlayObserver& observer);

/// A few lines for a person: result, time, frames per wall second, the milestones in brief.
void PrintSummary(std::FILE* out, const PlayFigures& figures, const PlayObserver& observer);

}  // namespace app
