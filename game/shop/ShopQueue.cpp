/*
 * Serves one customer request at a time and pays for it in coins. GetCustomerRequest picks a good
 * and a quantity and opens the panel; Update then polls until the counter has the stock and the
 * storage has the room, takes the units, and a second later runs the request's callback. Payment
 * runs beside this: the ring fills, the panel closes, and a coroutine throws the coins one by one.
 * Coins are counted as undelivered from the moment of serving until their delivery is over, and
 * queues sharing a storage see each other's count through the static list.
 */
#include "game/shop/ShopQueue.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/resources/ResourceStorage.h"
#include "game/resources/ResourceUIManager.h"
#include "game/shop/SellArea.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<ShopQueue>("ShopQueue");

constexpr float kFirstCheckDelay = 1.0f;
constexpr float kMinRetry = 0.1f;
constexpr float kMaxRetry = 0.5f;
// Runs from the moment of serving, independently of the ring, so the callback may start a new
// request while the old payment is still going on.
constexpr float kLeaveDelay = 1.0f;
constexpr float kRingTime = 1.0f;
constexpr float kPanelTime = 0.5f;
const engine::Vector3 kPanelScale{0.01f, 0.01f, 0.01f};
}  // namespace

std::vector<engine::Ref<ShopQueue>>& ShopQueue::Live() {
  static std::vector<engine::Ref<ShopQueue>> live;
  return live;
}

void ShopQueue::ResetLive() { Live().clear(); }

// Sums over the live queues that pay into the same storage: with 3 coins pending in one and 2 in
// another, both get 5 as the answer.
int ShopQueue::UndeliveredCoinsFor(const ResourceStorage* target) {
  int coins = 0;
  for (const engine::Ref<ShopQueue>& ref : Live())
    if (const ShopQueue* queue = ref.Get(); queue && queue->storage.Get() == target) coins += queue->_undeliveredCoins;
  return coins;
}

void ShopQueue::Awake() {
  Live().emplace_back(this);
  _deliveries.reserve(4);
  ShowPanel(false);
}

void ShopQueue::OnDestroy() {
  // References that have gone dead are dropped along with this queue's own entry.
  std::erase_if(Live(), [this](const engine::Ref<ShopQueue>& ref) { return !ref || ref.Get() == this; });
}

void ShopQueue::ShowPanel(bool show) {
  if (engine::Canvas* canvas = requestCanvas.Get()) canvas->SetEnabled(show);
}

// On the early returns nothing is stored, so the given callback is not run and the stage stays as
// it was.
void ShopQueue::GetCustomerRequest(RequestComplete onRequestComplete) {
  SellArea* counter = sellArea.Get();
  if (!counter) {
    engine::Debug::LogError(fmt::format("ShopQueue on '{}': no sellArea set; the request is skipped", gameObject().name));
    return;
  }
  const ShopResource* good = counter->GetUnlockedResources();
  if (!good) return;  // the counter has logged that it sells nothing
  const int quantity = engine::Random::Range(kMinQuantity, kMaxQuantity + 1);  // upper bound excluded

  if (engine::Canvas* canvas = requestCanvas.Get()) {
    canvas->SetEnabled(true);
    engine::Transform* panel = &canvas->transform();
    // The closing animation of the previous request may still be running, and its completion would
    // disable the canvas that has just been enabled.
    engine::Tweens::Kill(panel);
    engine::Tweens::Scale(panel, kPanelScale, kPanelTime).From(engine::Vector3(0)).SetEase(engine::Ease::OutBack);
  }
  _requestedQuantity = quantity;
  if (engine::Text* text = requestCount.Get()) text->text = std::to_string(quantity);
  _requestedResourceType = good->resourceType;
  if (engine::Image* icon = resourceIcon.Get()) {
    ResourceUIManager* ledger = Manager::ResourceUIManager();
    icon->sprite = ledger ? ledger->GetImage(_requestedResourceType) : nullptr;
  }
  // The price is copied now, so the payment uses the value shown by the good at the time of the
  // request.
  _coinValue = good->coinValue;
  ++_requestCount;
  _onRequestComplete = std::move(onRequestComplete);
  _retry = engine::Random::Range(kMinRetry, kMaxRetry);  // the same for the whole request
  _missingStorageLogged = false;
  _stage = Stage::Waiting;
  _nextAt = engine::Time::timeAsDouble() + kFirstCheckDelay;
}

void ShopQueue::Update() {
  // Finished deliveries are settled first, so CanServe below sees the room they have given back.
  FollowDeliveries();
  if (_stage == Stage::None || engine::Time::timeAsDouble() < _nextAt) return;
  if (_stage == Stage::Waiting) {
    if (CanServe()) {
      Serve();
    } else {
      _nextAt = engine::Time::timeAsDouble() + _retry;  // the request waits as long as it takes
    }
    return;
  }
  // The stage is reset before the callback runs; done afterwards, it would wipe out a request that
  // the callback had just started.
  _stage = Stage::None;
  RequestComplete done = std::move(_onRequestComplete);  // the callback may start the next request
  if (done) done();
}

void ShopQueue::Serve() {
  const int quantity = _requestedQuantity;
  for (int i = 0; i < quantity; ++i) sellArea->GiveResource(_requestedResourceType);
  // Each unit sold pays one coin worth _coinValue. The coins are counted here, before any is
  // thrown, so that other queues on the same storage cannot promise the same room.
  _undeliveredCoins += quantity;
  ++_servedCount;
  _stage = Stage::Served;
  _nextAt = engine::Time::timeAsDouble() + kLeaveDelay;
  CustomerRequestCompleted(quantity, _coinValue);
}

bool ShopQueue::CanServe() {
  SellArea* counter = sellArea.Get();
  ResourceStorage* coins = storage.Get();
  if (!counter || !counter->IsResourceAvailable(_requestedResourceType, _requestedQuantity)) return false;
  if (!coins) {
    if (!_missingStorageLogged)
      engine::Debug::LogError(fmt::format("ShopQueue on '{}': no coin storage set; the request waits unpaid", gameObject().name));
    _missingStorageLogged = true;
    return false;
  }
  // Coins of served requests arrive a second later: they count against the room already.
  return coins->IsEnoughSpaceAvailable(_requestedQuantity + UndeliveredCoinsFor(coins));
}

void ShopQueue::CustomerRequestCompleted(int quantity, int coinValue) {
  engine::Image* fill = ring.Get();
  if (!fill) {
    CloseRequest(quantity, coinValue);
    return;
  }
  engine::Ref<ShopQueue> self(this);
  // Quantity and price travel with the callback because a new request may overwrite the members
  // before the ring is full.
  engine::GraphicTweens::Fill(fill, 1, kRingTime).OnComplete([self, quantity, coinValue] {
    if (ShopQueue* me = self.Get()) me->CloseRequest(quantity, coinValue);
  });
}

void ShopQueue::CloseRequest(int quantity, int coinValue) {
  if (engine::Image* fill = ring.Get()) fill->SetFillAmount(0);
  if (engine::Canvas* canvas = requestCanvas.Get()) {
    engine::Ref<engine::Canvas> panel(canvas);
    engine::Tweens::Kill(&canvas->transform());
    engine::Tweens::Scale(&canvas->transform(), engine::Vector3(0), kPanelTime)
        .From(kPanelScale)
        .SetEase(engine::Ease::InBack)
        .OnComplete([panel] {
          if (panel) panel->SetEnabled(false);
        });
  }
  Pay(quantity, coinValue);
}

void ShopQueue::OnEnable() { _payments = StartCoroutine(Payments()); }

void ShopQueue::OnDisable() {
  // Ending the deliveries under way makes FollowDeliveries take their coins off the undelivered
  // count, so they no longer hold room in the storage.
  for (Delivery& d : _deliveries) d.done = true;
  FollowDeliveries();
}

void ShopQueue::Pay(int quantity, int coinValue) {
  ResourceStorage* coins = storage.Get();
  if (!coins || quantity <= 0 || !_payments.IsRunning()) {
    // No delivery will be recorded for these coins, so their share of the count is given back
    // here, never going below zero.
    _undeliveredCoins = std::max(0, _undeliveredCoins - quantity);
    return;
  }
  coins->MakeItem(transform().position(), coinValue);  // the first coin at once
  // For 3 coins the entry starts with 2 left, as the first has just been thrown; the full 3 is
  // kept for settling the count at the end.
  _deliveries.push_back({quantity, quantity - 1, coinValue, engine::Time::timeAsDouble() + ResourceStorage::kDeliveryPause, false});
}

engine::Routine ShopQueue::Payments() {
  for (;;) {
    co_await engine::NextFrame{};
    for (Delivery& d : _deliveries) {
      if (d.done || !engine::Time::Reached(d.nextAt)) continue;
      ResourceStorage* coins = storage.Get();
      // The entry outlives its last coin by one pause. With 3 coins they go out at 0, 1 and 2
      // pauses, and the delivery is marked done at the third.
      if (!coins || d.left == 0) {  // over (or its storage went away)
        // Only marked here and erased later in FollowDeliveries, since erasing inside this loop
        // would invalidate its iterators.
        d.done = true;
        continue;
      }
      coins->MakeItem(transform().position(), d.coinValue);
      --d.left;
      d.nextAt = engine::Time::timeAsDouble() + ResourceStorage::kDeliveryPause;
    }
  }
}

void ShopQueue::FollowDeliveries() {
  for (std::size_t i = 0; i < _deliveries.size();) {
    if (!_deliveries[i].done) {
      ++i;
      continue;
    }
    // The whole delivery is settled at once when it is over, not coin by coin, so until then its
    // full amount counts against the room.
    _undeliveredCoins = std::max(0, _undeliveredCoins - _deliveries[i].coins);
    // The index is not advanced after an erase, because the next entry has moved into this
    // position.
    _deliveries.erase(_deliveries.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void ShopQueue::Reflect(engine::TypeBuilder<ShopQueue>& t) {
  t.Base<Queue>()
      .Field("sellArea", &ShopQueue::sellArea)
      .Field("requestCanvas", &ShopQueue::requestCanvas)
      .Field("requestCount", &ShopQueue::requestCount)
      .Field("resourceIcon", &ShopQueue::resourceIcon)
      .Field("ring", &ShopQueue::ring)
      .Field("storage", &ShopQueue::storage)
      .RuntimeField("_requestedResourceType", &ShopQueue::_requestedResourceType)
      .RuntimeField("_requestedQuantity", &ShopQueue::_requestedQuantity)
      .RuntimeField("_coinValue", &ShopQueue::_coinValue)
      .RuntimeField("_undeliveredCoins", &ShopQueue::_undeliveredCoins)
      .RuntimeField("_requestCount", &ShopQueue::_requestCount)
      .RuntimeField("_servedCount", &ShopQueue::_servedCount);
}

}  // namespace game
