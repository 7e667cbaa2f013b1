/*
 * Turns the running scene into one Sight value, from which the planner decides without touching
 * game objects. Look first brings the remembered lists of components up to date, through Gather
 * for a full walk of the world or GatherNew for its newest end, and both hand objects to Examine
 * for sorting. The LookAt functions then turn those lists into views, mostly reading amounts back
 * from on-screen text with ReadCounter. A remembered ref may die or its object go inactive between
 * looks, so both are checked at each reading. Within Look the battle flag has to be set before the
 * enemies are looked at.
 */
#include "app/autopilot/Perception.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/packages/Health.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/BattleController.h"
#include "game/core/Manager.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"
#include "game/resources/PotionTrigger.h"
#include "game/resources/RequiredCollectibleUI.h"
#include "game/resources/ResourceProvider.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/ResourceUIManager.h"
#include "game/resources/Unlockable.h"
#include "game/rewards/CoinManager.h"
#include "game/rewards/DefeatPanel.h"
#include "game/rewards/VictoryPanel.h"
#include "game/shop/SellArea.h"

namespace app::autopilot {
namespace {

using game::ResourceType;

// Returns a reference, so the fallback is a static that outlives the call. A missing label thus
// gives empty text, which ReadCounter turns into 0.
const std::string& TextOf(const engine::Text* text) {
  static const std::string kNone;
  return text ? text->text : kNone;
}

// Kinds without a HUD row keep the 0 that Sight starts with. The wallet is read after the rows, so
// its coin text replaces whatever a coin row may have given.
void LookAtHud(Sight& sight) {
  // The kind is used as an index into an array of kKinds entries, so a row whose value lies
  // outside 0..8 is skipped rather than written out of bounds.
  if (const game::ResourceUIManager* ledger = game::Manager::ResourceUIManager())
    for (const game::CollectibleResource& row : ledger->allResources)
      if (Index(row.resourceType) >= 0 && Index(row.resourceType) < kKinds)
        sight.holdings[static_cast<std::size_t>(Index(row.resourceType))] = ReadCounter(TextOf(row.resourceText.Get()));
  if (const game::CoinManager* wallet = game::Manager::CoinManager())
    sight.holdings[static_cast<std::size_t>(Index(ResourceType::Coin))] = ReadCounter(TextOf(wallet->coinsText.Get()));
}

// A source stands whole enough to harvest while it sits on the harvest layer (cut down, it
// shows its stump and leaves that layer).
// Live ones of `list` on active objects.
template <class T, class Fn>
void ForActive(const std::vector<engine::Ref<T>>& list, Fn fn) {
  // Dead refs are passed over here, not removed: these lists shrink only when Gather clears them.
  for (const engine::Ref<T>& ref : list)
    if (const T* c = ref.Get(); c && c->gameObject().activeInHierarchy()) fn(c);
}

// Appends `c` to `out` when it is a T.
template <class T>
void Take(engine::Component* c, std::vector<engine::Ref<T>>& out) {
  // The cast also accepts classes derived from T, and a component that is several of the wanted
  // types lands in several lists.
  if (auto* t = dynamic_cast<T*>(c)) out.emplace_back(t);
}

void LookAtSources(Sight& sight, const std::vector<engine::Ref<game::ResourceProvider>>& list) {
  ForActive(list, [&](const game::ResourceProvider* source) {
    sight.sources.push_back({source->gameObject().id(), source->transform().position(), source->myResourceType,
                             source->gameObject().layer == game::ResourceProvider::kHarvestLayer});
  });
}

// The kind a badge stands for, from its icon.
bool BadgeKind(const game::RequiredCollectibleUI& badge, ResourceType& kind) {
  // Kinds are told apart by sprite identity, the same sprite object and not a similar picture. On
  // false `kind` is left as it was, so callers must test the result first.
  const game::ResourceUIManager* ledger = game::Manager::ResourceUIManager();
  const engine::Image* icon = badge._Image.Get();
  if (!ledger || !icon || !icon->sprite) return false;
  if (icon->sprite.Get() == ledger->coinImage.Get()) {
    kind = ResourceType::Coin;
    return true;
  }
  for (const game::CollectibleResource& row : ledger->allResources) {
    if (row.resourceImage.Get() != icon->sprite.Get()) continue;
    kind = row.resourceType;
    return true;
  }
  return false;
}

void LookAtPayPoints(Sight& sight, const std::vector<engine::Ref<game::Unlockable>>& list) {
  ForActive(list, [&](const game::Unlockable* point) {
    // The last field is `closing`: a point in its unlock process is still reported, so that
    // Finished can see that a payment went through.
    PayPointView view{point->gameObject().id(), point->gameObject().name, point->transform().position(), {}, point->InUnlockProcess()};
    for (const game::RequiredResources& r : point->_UnlockRequirement.requestList) {
      const game::RequiredCollectibleUI* badge = r._CollectibleUI.Get();
      ResourceType kind{};
      // A requirement whose badge is gone or whose icon matches no known kind is left out of
      // `owed`, so `owed` can show less than the point really asks for.
      if (!badge || !BadgeKind(*badge, kind)) continue;
      // Badges reading "3" for wood and "0" for coins give the single entry wood 3.
      if (const int left = ReadCounter(TextOf(badge->qtyText.Get())); left > 0) view.owed.push_back({kind, left});
    }
    // The planner's Affordable is true for an empty list, so a point with nothing readable would
    // otherwise be taken as the cheapest one to pay and be walked to again and again.
    if (view.owed.empty() && !view.closing) return;  // no badges to read: nothing to pay there
    sight.payPoints.push_back(std::move(view));
  });
}

void LookAtStorages(Sight& sight, const std::vector<engine::Ref<game::ResourceStorage>>& list) {
  ForActive(list, [&](const game::ResourceStorage* storage) {
    sight.storages.push_back({storage->gameObject().id(), storage->transform().position(), storage->storageResourceType,
                              storage->StoredCount(), storage->maxCapacity});
  });
}

// "12/20" → 12 and 20.
bool ReadLabel(const std::string& text, int& count, int& capacity) {
  // Without a slash both outputs stay untouched. Each half goes through ReadCounter, so "1.2k/3k"
  // gives 1200 and 3000.
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  count = ReadCounter(text.substr(0, slash));
  capacity = ReadCounter(text.substr(slash + 1));
  return true;
}

void LookAtCounters(Sight& sight, const std::vector<engine::Ref<game::SellArea>>& list) {
  ForActive(list, [&](const game::SellArea* counter) {
    CounterView view{counter->gameObject().id(), counter->transform().position(), {}};
    for (const game::ShopResource& good : counter->sellableResources.shopResources) {
      const engine::Text* label = good.uiText.Get();
      GoodView g{good.resourceType, 0, 0};
      // An inactive label marks a good that is not on sale yet. ReadLabel fills `g` as the last
      // part of this test, so `g` holds real numbers only when the line falls through.
      if (!label || !label->gameObject().activeInHierarchy() || !ReadLabel(label->text, g.count, g.capacity)) continue;
      view.goods.push_back(g);
    }
    // A counter is reported even with no readable goods, since the planner takes the mere presence
    // of a counter as a source of coins.
    sight.counters.push_back(std::move(view));
  });
}

void LookAtStations(Sight& sight, const std::vector<engine::Ref<game::PotionTrigger>>& list) {
  ForActive(list, [&](const game::PotionTrigger* station) {
    const game::ResourceStorage* storage = station->myStorage.Get();
    // Both the potion's kind and the free room come from the storage, so a station without one
    // can't be described and is left out.
    if (!storage) return;
    StationView view{station->gameObject().id(), station->transform().position(), storage->storageResourceType, {}, 0, 0, {}};
    for (const game::ResourceForPortion& r : station->requiredRes) view.recipe.push_back({r.resType, r.qty});
    view.pending = ReadCounter(TextOf(station->pendingCountText.Get()));
    // Queued potions are not subtracted here; the planner's Brew compares the two. With capacity
    // 10, 6 stored and 4 pending, room is 4 and Brew passes the station over as its queue already
    // fills it.
    view.room = storage->maxCapacity - storage->StoredCount();
    const engine::GameObject* panel = station->mainUi.Get();
    // `buyButton` stays empty unless the panel is open and holds a button that can be pressed. If
    // several can, the last one in the child order is kept.
    if (panel && panel->activeInHierarchy())
      for (const engine::Button* button : panel->GetComponentsInChildren<engine::Button>())
        if (button->isActiveAndEnabled() && button->IsInteractable()) view.buyButton = button->gameObject().id();
    sight.stations.push_back(std::move(view));
  });
}

void LookFor(const std::vector<engine::Ref<engine::GameObject>>& list, std::vector<SpotView>& out) {
  for (const engine::Ref<engine::GameObject>& ref : list)
    if (const engine::GameObject* go = ref.Get(); go && go->activeInHierarchy()) out.push_back({go->id(), go->transform().position()});
}

}  // namespace

bool BattleStarted() {
  // The controller is null when the registry has none, which counts as no battle.
  game::BattleController* battle = game::Manager::BattleController();
  return battle && battle->battleStarted();
}

namespace {

// The continue button of whichever result panel shows it.
void LookAtPanels(Sight& sight, const std::vector<engine::Ref<game::VictoryPanel>>& victories,
                  const std::vector<engine::Ref<game::DefeatPanel>>& defeats) {
  // A button counts once it is active, its canvas is drawn, it takes presses and it has nearly its
  // full size: at a scale of 0.5 it is still ignored. The button being active in the hierarchy
  // also covers its panel, which is why ForActive isn't needed here.
  auto shown = [](const engine::GameObject* button) {
    if (!button || !button->activeInHierarchy()) return false;
    const engine::Canvas* canvas = button->GetComponentInParent<engine::Canvas>();
    const engine::Button* b = button->GetComponent<engine::Button>();
    return canvas && canvas->isActiveAndEnabled() && b && b->IsInteractable() && button->transform().localScale().x > 0.9f;
  };
  // Later matches overwrite earlier ones, so a defeat panel's button wins over a victory panel's
  // if both show.
  for (const auto& panel : victories)
    if (panel && shown(panel->continueButton.Get())) sight.continueButton = panel->continueButton->id();
  for (const auto& panel : defeats)
    if (panel && shown(panel->continueButton.Get())) sight.continueButton = panel->continueButton->id();
}

}  // namespace

int PayPointView::total() const {
  // Finished follows this sum to notice progress, so a payment of any kind that lowers a badge
  // counts.
  int sum = 0;
  for (const Amount& a : owed) sum += a.count;
  return sum;
}

int ReadCounter(const std::string& text) {
  if (text.empty()) return 0;
  // Plain digits (most counters): read directly, the same number the general reading gives.
  if (text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
  }
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Refuses text that doesn't start with a number, and negative values. Written as a negated
  // comparison, it refuses NaN too, which `value < 0` would let through.
  if (end == text.c_str() || !(value >= 0)) return 0;
  const std::string unit(end);
  // The unit must match exactly: "1.2k" gives 1200, while "5K" or "12 left" gets scale 0 and so
  // reads as 0.
  const double scale = unit.empty() ? 1 : unit == "k" ? 1e3 : unit == "M" ? 1e6 : 0;
  const double number = value * scale;
  // Adding 0.5 rounds to the nearest whole number, so a product just under 1200 doesn't drop to
  // 1199. The cap keeps the conversion within int: "3000M" gives 2000000000.
  return number < 2e9 ? static_cast<int>(number + 0.5) : 2000000000;
}

// The nearest living enemy (on the player's enemy layers); false when none is in the scene.
// Enemies come and go (snakes, waves): the bodies are looked at each time, in creation order (of
// two as near, the older counts).
bool Perception::NearestEnemy(const game::PlayerController& player, engine::Vector3& at, float& distance) {
  const engine::Vector3 here = player.transform().position();
  bool found = false;
  // Dropping the dead refs first is what lets the loop below use Get() without a null check.
  std::erase_if(_bodies, [](const engine::Ref<engine::Health>& body) { return !body; });
  for (const engine::Ref<engine::Health>& body : _bodies) {
    const engine::Health* health = body.Get();
    const engine::GameObject& go = health->gameObject();
    // `enemyLayer` is a bit mask with one bit per layer: an object on layer 9 is an enemy when bit
    // 9 (value 512) is set.
    if (!(player.enemyLayer.value & (1u << go.layer)) || !go.activeInHierarchy()) continue;
    const engine::Vector3 d = go.transform().position() - here;
    // Height is ignored, in line with the planner's own distances.
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // `distance` means something only once `found` is set, hence the pairing. Using >= keeps the
    // earlier body on a tie.
    if ((found && flat >= distance) || health->IsDead()) continue;
    found = true;
    distance = flat;
    at = go.transform().position();
  }
  return found;
}

// What the player sees of its enemies: one within its attack reach (and a little more), which it
// fights; in the battle also the nearest one anywhere.
void Perception::LookAtEnemies(Sight& sight, const game::PlayerController& player) {
  engine::Vector3 at{0};
  float distance = 0;
  if (!NearestEnemy(player, at, distance)) return;
  // With an attack radius of 3, an enemy 3.8 away counts as near and one 4.2 away does not. This
  // holds outside the battle as well.
  sight.enemyNear = distance <= player.attackRadius + 1;
  if (!sight.inBattle) return;
  sight.enemySeen = true;
  sight.nearestEnemy = at;
}

void Perception::Examine(engine::GameObject& go) {
  ++_examined;
  bool reward = false, gate = false, body = false;
  for (const auto& owned : go.components()) {
    engine::Component* c = owned.get();
    Take(c, _sources);
    Take(c, _payPoints);
    Take(c, _storages);
    Take(c, _counters);
    Take(c, _stations);
    Take(c, _victories);
    Take(c, _defeats);
    // One Health per object is enough, so that an object carrying two isn't weighed twice as an
    // enemy.
    if (!body)
      if (auto* health = dynamic_cast<engine::Health*>(c)) {
        _bodies.emplace_back(health);
        body = true;
      }
    // With neither type registered, the registry lookup for each component would be wasted.
    if (!_rewardType && !_gateType) continue;
    // typeid of the dereferenced component gives its actual class, and IsA then also accepts types
    // derived from the wanted one.
    const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(*c)));
    if (!type) continue;
    reward = reward || (_rewardType && type->IsA(*_rewardType));
    gate = gate || (_gateType && type->IsA(*_gateType));
  }
  // Entered after the loop through flags, so an object with two matching components is listed
  // once.
  if (reward) _rewards.emplace_back(&go);
  if (gate) _gates.emplace_back(&go);
}

void Perception::RememberTail() {
  // Ids are kept rather than pointers, since these objects may be destroyed before the next look.
  // Several are kept so that the loss of the newest few doesn't force a full gather.
  _tail.clear();
  const std::vector<engine::GameObject*>& objects = engine::World::Objects();
  for (auto it = objects.rbegin(); it != objects.rend() && _tail.size() < kTail; ++it)
    if (*it) _tail.push_back((*it)->id());
}

// Everything of the scene, inactive objects too. The level's battle and reward are looked for by
// their registered type names (a build without them sees none).
void Perception::Gather() {
  const game::GameController* controller = game::Manager::GameController();
  // The game controller's id stands for the scene; with no controller the id is empty, and Look
  // compares it the same way.
  _scene = controller ? controller->gameObject().id() : engine::ObjectId{};
  _gathered = true;
  _examined = 0;
  // Every list must be emptied before the walk, or objects still alive would be entered a second
  // time.
  _sources.clear();
  _payPoints.clear();
  _storages.clear();
  _counters.clear();
  _stations.clear();
  _victories.clear();
  _defeats.clear();
  _rewards.clear();
  _gates.clear();
  _bodies.clear();
  // Looked up before the walk, because Examine tests each component against these two types.
  _rewardType = engine::TypeRegistry::Find("RewardLoot");
  _gateType = engine::TypeRegistry::Find("BattleGate");
  for (engine::GameObject* go : engine::World::Objects())
    if (go) Examine(*go);
  RememberTail();
}

// The objects created since the last look: those after the newest object then listed that is
// still alive (a new scene, or every one of them gone, gathers all again).
void Perception::GatherNew() {
  const std::vector<engine::GameObject*>& objects = engine::World::Objects();
  const engine::ObjectId* mark = nullptr;
  // The tail runs newest first, so the first living id is the latest usable mark. If the tail is
  // 9, 8, 7 and 9 has been destroyed, 8 becomes the mark and whatever is listed after it is
  // examined.
  for (const engine::ObjectId& id : _tail)
    if (engine::Object::IsAlive(id)) {
      mark = &id;
      break;
    }
  if (!mark) {
    Gather();
    return;
  }
  // Searches from the end, so the cost follows the number of new objects. It stops with `start`
  // one past the mark, or at 0 when the mark is alive but no longer listed.
  std::size_t start = objects.size();
  while (start > 0 && !(objects[start - 1] && objects[start - 1]->id() == *mark)) --start;
  if (start == 0) {
    Gather();
    return;
  }
  // When an older id served as the mark, the code goes on even with nothing new, so that
  // RememberTail replaces the dead ids.
  if (start == objects.size() && mark == &_tail.front()) return;  // nothing new, nothing gone at the end
  for (std::size_t i = start; i < objects.size(); ++i)
    if (objects[i]) Examine(*objects[i]);
  RememberTail();
}

Sight Perception::Look() {
  const game::GameController* controller = game::Manager::GameController();
  const engine::ObjectId scene = controller ? controller->gameObject().id() : engine::ObjectId{};
  // The `_gathered` test matters on the very first look: without a controller both ids are empty
  // and equal, and the scene would pass for one already gathered.
  if (!(scene == _scene) || !_gathered) Gather();
  else GatherNew();
  Sight sight;
  sight.time = engine::Time::timeAsDouble();
  sight.gameOver = game::GameController::IsGameOver();
  // An inactive player leaves `hasPlayer` false and the position at its default, and the enemies
  // are then not looked at either.
  if (const game::PlayerController* player = game::Manager::PlayerController();
      player && player->gameObject().activeInHierarchy()) {
    sight.hasPlayer = true;
    sight.player = player->gameObject().id();
    sight.playerPosition = player->transform().position();
    sight.playerControl = player->CanControl && player->enabled();
  }
  LookAtHud(sight);
  // Room for everything gathered, so a look's lists are not grown one by one.
  sight.sources.reserve(_sources.size());
  sight.payPoints.reserve(_payPoints.size());
  sight.storages.reserve(_storages.size());
  sight.counters.reserve(_counters.size());
  sight.stations.reserve(_stations.size());
  LookAtSources(sight, _sources);
  LookAtPayPoints(sight, _payPoints);
  LookAtStorages(sight, _storages);
  LookAtCounters(sight, _counters);
  LookAtStations(sight, _stations);
  LookFor(_rewards, sight.rewards);
  sight.inBattle = BattleStarted();
  if (!sight.inBattle) LookFor(_gates, sight.battleGates);
  // Reset outside the battle so that a later one is timed from its own start. First seen on at
  // 100, a battle looked at again at 140.5 has lasted 40.5 seconds, enough for the planner's Hunt,
  // which asks for 40.
  if (!sight.inBattle) _battleSince = -1;
  else if (_battleSince < 0) _battleSince = sight.time;
  if (sight.inBattle) sight.battleSeconds = sight.time - _battleSince;
  // Needs `inBattle` from above: LookAtEnemies fills in the nearest enemy only during a battle.
  if (const game::PlayerController* player = game::Manager::PlayerController(); sight.hasPlayer && player)
    LookAtEnemies(sight, *player);
  LookAtPanels(sight, _victories, _defeats);
  return sight;
}

}  // namespace app::autopilot
