/*
 * Runs a shop counter whose stock is filled by a visiting player and emptied through GiveResource.
 * Entering the trigger zone fills a timer image, after which StartRestocking opens a visit; one
 * long-lived coroutine then calls RestockStep whenever the next pass is due, until the player
 * leaves or the collector is gone. The stock of a good doubles as an index into its display props:
 * props below the count are the shown ones, so each change of stock must be paired with its prop
 * in the right order. Loading and saving match goods by position inside the record with the same
 * fileName.
 */
#include "game/shop/SellArea.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/player/PlayerController.h"
#include "game/resources/Collectible.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/ResourceUIManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<SellArea>("SellArea");
/// The prop whose position restocked units fly to.
constexpr std::size_t kLandingProp = 2;
}  // namespace

void SellArea::Start() {
  UnlockResource(0);
  SetShopUiText();
  ReserveFlights();
}

void SellArea::ReserveFlights() const {
  // A pass every delayBetweenResourceCollection throws one unit of each good, which flies for
  // Collectible::kTransferJumpSeconds; no more than the good's room is ever thrown in a row.
  const float pause = std::max(delayBetweenResourceCollection, 0.01f);
  // Rounding up and adding one covers the unit thrown at the very start. A flight of 0.45 s with a
  // pause of 0.1 s would give ceil(4.5) + 1 = 6 units. The lower limit on the pause avoids a
  // division by zero.
  const int inFlight = static_cast<int>(std::ceil(Collectible::kTransferJumpSeconds / pause)) + 1;
  for (const ShopResource& good : sellableResources.shopResources)
    ResourceUIManager::ReserveCollectibles(good.resourceType, std::min(inFlight, std::max(good.maxCapacity, 0)));
}

PlayerController* SellArea::PlayerOf(const engine::Collider& other) { return other.gameObject().GetComponent<PlayerController>(); }

void SellArea::OnTriggerEnter(engine::Collider& other) {
  PlayerController* player = PlayerOf(other);
  // A second enter while inside (another collider of the player) starts nothing more.
  if (!player || _isPlayerHere) return;
  // Set before the timer starts, because the completion callback uses this flag to tell whether
  // the player is still in the zone.
  _isPlayerHere = true;
  engine::Ref<ResourceCollector> collector = player->ResourceCollector;
  engine::Image* timer = fillImage.Get();
  if (!timer) {
    StartRestocking(collector);
    return;
  }
  // The counter may be destroyed while the timer runs, so the callback holds a checked reference
  // instead of using this directly.
  engine::Ref<SellArea> self(this);
  _entryTimer = engine::GraphicTweens::Fill(timer, 1, kEntryTime).OnComplete([self, collector] {
    if (SellArea* me = self.Get(); me && me->_isPlayerHere) me->StartRestocking(collector);
  });
}

void SellArea::OnTriggerExit(engine::Collider& other) {
  if (!PlayerOf(other)) return;
  // Cleared before the timer is killed, so an entry callback that still ran would find no player
  // and start nothing.
  _isPlayerHere = false;
  if (engine::Image* timer = fillImage.Get()) {
    engine::Tweens::Kill(timer);
    timer->SetFillAmount(0);
  }
  StopRestocking();
}

void SellArea::StartRestocking(engine::Ref<ResourceCollector> collector) {
  if (!collector) {
    engine::Debug::LogError(fmt::format("SellArea on '{}': the player has no ResourceCollector; nothing is restocked", gameObject().name));
    return;
  }
  // Ends any earlier visit first, so the early return below leaves no old collector or visiting
  // flag behind.
  StopRestocking();
  if (!_restocking.IsRunning()) return;  // disabled: no visit
  _restockFrom = collector;
  _visiting = true;
  RestockStep();  // the first pass at once
}

// Ends only the visit. The coroutine goes on and idles until _visiting is set again, so this may
// be called at any time, also when no visit is open.
void SellArea::StopRestocking() {
  _visiting = false;
  _restockFrom.Reset();
}

void SellArea::OnEnable() { _restocking = StartCoroutine(Restocking()); }

void SellArea::OnDisable() {
  StopRestocking();
  _restocking = {};
}

// The player and the collector are checked anew at each pass, since either may have gone since the
// last one.
void SellArea::RestockStep() {
  ResourceCollector* from = _restockFrom.Get();
  if (!_isPlayerHere || !from) {
    StopRestocking();
    return;
  }
  RestockPass(*from);
  SetShopUiText();
  // Counted from now and not from the time the pass was due, so a long frame delays the following
  // passes instead of causing a burst of them.
  _nextPass = engine::Time::timeAsDouble() + delayBetweenResourceCollection;
}

engine::Routine SellArea::Restocking() {
  for (;;) {
    co_await engine::NextFrame{};
    // _visiting is tested first because _nextPass keeps its old value between visits and would
    // count as reached.
    if (_visiting && engine::Time::Reached(_nextPass)) RestockStep();
  }
}

void SellArea::RestockPass(ResourceCollector& collector) {
  ResourceUIManager* ledger = Manager::ResourceUIManager();
  if (!ledger) {
    engine::Debug::LogError(fmt::format("SellArea on '{}': no ResourceUIManager in the registry; nothing is restocked", gameObject().name));
    return;
  }
  for (ShopResource& good : sellableResources.shopResources) {
    // A good is passed over when it is locked, full, or the player holds none of it; the other
    // goods still get their unit in the same pass.
    if (!good.isUnlocked || good.currentCount >= good.maxCapacity || ledger->GetResourceCount(good.resourceType) <= 0) continue;
    collector.GiveResource(good.resourceType, Landing(good), {});
    // Must come before the increment, because the current count is the index of the first free
    // prop. With 2 units in stock, prop 2 is shown and the count then becomes 3.
    ShowResourceOnDisplay(true, good.resourceType);
    ++good.currentCount;
  }
}

engine::Vector3 SellArea::Landing(const ShopResource& good) const {
  const auto& props = good.displayProps;
  if (props.size() > kLandingProp && props[kLandingProp]) return props[kLandingProp]->position();
  // A good set up with fewer props: its last one, else the counter itself.
  for (auto it = props.rbegin(); it != props.rend(); ++it)
    if (*it) return (*it)->position();
  // Reached when the list is empty or all of its references are null.
  return CachedTransform->position();
}

ShopResource* SellArea::Find(ResourceType resType) {
  for (ShopResource& good : sellableResources.shopResources)
    if (good.resourceType == resType) return &good;
  return nullptr;
}

// Find changes nothing itself, and the result is handed out as const again, so the cast only saves
// a second copy of the search.
const ShopResource* SellArea::Good(ResourceType resType) const { return const_cast<SellArea*>(this)->Find(resType); }

void SellArea::GiveResource(ResourceType resType) {
  if (ShopResource* good = Find(resType); good && good->currentCount > 0) {
    // Here the decrement comes first, the reverse of restocking: going from 3 units to 2, the prop
    // to hide is the one at index 2.
    --good->currentCount;
    ShowResourceOnDisplay(false, resType);
  }
  SetShopUiText();
}

bool SellArea::IsResourceAvailable(ResourceType resType, int resourceQuantity) const {
  const ShopResource* good = Good(resType);
  return good && good->currentCount >= resourceQuantity;
}

const ShopResource* SellArea::GetUnlockedResources() const {
  const auto& goods = sellableResources.shopResources;
  const int unlocked = static_cast<int>(std::count_if(goods.begin(), goods.end(), [](const ShopResource& g) { return g.isUnlocked; }));
  if (unlocked == 0) {
    engine::Debug::LogError("Trying to get random element but there is no element at all");
    return nullptr;
  }
  int pick = engine::Random::Range(0, unlocked);
  // The pick counts down on unlocked goods only, since the test for isUnlocked short-circuits.
  // With goods 0 and 2 unlocked and a pick of 1, good 0 lowers it to 0, good 1 is passed over and
  // good 2 is returned.
  for (const ShopResource& good : goods)
    if (good.isUnlocked && pick-- == 0) return &good;
  return nullptr;
}

void SellArea::UnlockResource(int index) {
  auto& goods = sellableResources.shopResources;
  // The index may come from outside through the reflected method, so it is checked before use; a
  // bad one changes nothing.
  if (index < 0 || index >= static_cast<int>(goods.size())) {
    engine::Debug::LogError(fmt::format("SellArea on '{}': UnlockResource({}) but the counter has {} goods", gameObject().name, index, goods.size()));
    return;
  }
  ShopResource& good = goods[static_cast<std::size_t>(index)];
  good.isUnlocked = true;
  if (engine::GameObject* group = good.uiParent.Get()) group->SetActive(true);
}

void SellArea::SetShopUiText() {
  for (const ShopResource& good : sellableResources.shopResources)
    if (engine::Text* label = good.uiText.Get()) label->text = fmt::format("{}/{}", good.currentCount, good.maxCapacity);
}

void SellArea::ShowResourceOnDisplay(bool isAdding, ResourceType resType) {
  ShopResource* good = Find(resType);
  // Stock may exceed the number of props. With 5 props and a capacity of 10, the units from the
  // sixth on are counted in the label but have no prop to show.
  if (!good || good->currentCount < 0 || good->currentCount >= static_cast<int>(good->displayProps.size())) return;
  engine::Transform* prop = good->displayProps[static_cast<std::size_t>(good->currentCount)].Get();
  if (!prop) return;
  if (isAdding) prop->gameObject().SetActive(true);
  Pop(*prop, isAdding);
}

// Shows the first props up to the count, for a stock that is set in one go. The count is limited
// to the number of props, and zero or less shows none.
void SellArea::PopActive(ResourceType resType, int count) {
  ShopResource* good = Find(resType);
  if (!good) return;
  const int shown = std::min(count, static_cast<int>(good->displayProps.size()));
  for (int i = 0; i < shown; ++i) {
    if (engine::Transform* prop = good->displayProps[static_cast<std::size_t>(i)].Get()) {
      prop->gameObject().SetActive(true);
      Pop(*prop, true);
    }
  }
}

void SellArea::Pop(engine::Transform& obj, bool popUp) {
  // A pop down still running would otherwise deactivate the prop at its end, even though a new
  // unit has just been shown on it.
  engine::Tweens::Kill(&obj);
  if (popUp) {
    engine::Tweens::Scale(&obj, engine::Vector3(1), kPopTime).SetEase(engine::Ease::OutBack);
    return;
  }
  engine::Ref<engine::Transform> prop(&obj);
  engine::Tweens::Scale(&obj, engine::Vector3(0), kPopTime).SetEase(engine::Ease::InBack).OnComplete([prop] {
    if (!prop) return;
    // The scale is restored before the prop is switched off, so an inactive prop is left at full
    // size and not at zero.
    prop->SetLocalScale(engine::Vector3(1));
    prop->gameObject().SetActive(false);
  });
}

void SellArea::LoadData(const GameData& data) {
  auto& goods = sellableResources.shopResources;
  const auto saved = std::find_if(data.SellAreaResources.begin(), data.SellAreaResources.end(),
                                  [&](const SellAreaResources& r) { return r.fileName == sellableResources.fileName; });
  if (saved == data.SellAreaResources.end()) {
    // Without a record for this fileName the counter starts empty, whatever stock the scene had
    // set.
    for (ShopResource& good : goods) good.currentCount = 0;
  } else {
    // Only the goods both lists have: a save made with fewer goods leaves the others as the scene set them.
    const std::size_t common = std::min(goods.size(), saved->shopResources.size());
    for (std::size_t i = 0; i < common; ++i) {
      goods[i].currentCount = saved->shopResources[i].currentCount;
      // PopActive looks the good up by kind and takes the first match, so the kinds in the list
      // need to be distinct for each good to show its own props.
      PopActive(goods[i].resourceType, goods[i].currentCount);
    }
  }
  SetShopUiText();
}

void SellArea::SaveData(GameData& data) {
  auto& records = data.SellAreaResources;
  const auto saved = std::find_if(records.begin(), records.end(), [&](const SellAreaResources& r) { return r.fileName == sellableResources.fileName; });
  if (saved == records.end()) {
    // The first save copies the whole element, including its fileName, which later saves and loads
    // search for.
    records.push_back(sellableResources);
    return;
  }
  const auto& goods = sellableResources.shopResources;
  for (std::size_t i = 0; i < goods.size(); ++i) {
    // Only the stock is refreshed in an existing entry, and it is the only value LoadData takes
    // back. Entries beyond this counter's own goods stay as they were.
    if (i < saved->shopResources.size()) saved->shopResources[i].currentCount = goods[i].currentCount;
    else saved->shopResources.push_back(goods[i]);  // a good added since that save
  }
}

void SellArea::Reflect(engine::TypeBuilder<SellArea>& t) {
  t.Base<CachedBehaviour>()
      .Field("delayBetweenResourceCollection", &SellArea::delayBetweenResourceCollection)
      .Field("fillImage", &SellArea::fillImage)
      .Field("sellableResources", &SellArea::sellableResources)
      .RuntimeField("_isPlayerHere", &SellArea::_isPlayerHere)
      .Method("UnlockResource", &SellArea::UnlockResource);
}

}  // namespace game
