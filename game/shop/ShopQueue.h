#pragma once
// The shop's customer queue: the customer at the front asks for 2 to 4 units of a good the
// counter sells, shown on a panel above the line; once the counter holds them and the coin
// storage has room for the payment, the units leave the counter, a ring fills for a second, the
// coins fly into the storage and the customer leaves.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/core/Routine.h"
#include "engine/tween/SmallFunction.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ResourceType.h"
#include "game/shop/Queue.h"

namespace game {

class ResourceStorage;
class SellArea;

class ShopQueue : public Queue {
 public:
  /// Runs once when the request has been served (the customer's leave-the-line step).
  using RequestComplete = engine::SmallFunction<void(), 32>;

  /// Smallest and largest quantity a request asks for.
  static constexpr int kMinQuantity = 2;
  static constexpr int kMaxQuantity = 4;

  /// The counter whose stock serves the requests.
  engine::Ref<SellArea> sellArea;
  /// The request panel (world-space); hidden between requests.
  engine::Ref<engine::Canvas> requestCanvas;
  engine::Ref<engine::Text> requestCount;
  engine::Ref<engine::Image> resourceIcon;
  /// The completion ring; empty between requests.
  engine::Ref<engine::Image> ring;
  /// The shop's coin storage, which receives the payments.
  engine::Ref<ResourceStorage> storage;

  /// Starts a request for the front customer; `onRequestComplete` runs 1 s after it is served.
  /// Without a counter it logs an error and asks nothing.
  void GetCustomerRequest(RequestComplete onRequestComplete);

  /// The current (or last) request: its good, its quantity and the value of each coin paid.
  ResourceType RequestedResourceType() const { return _requestedResourceType; }
  int RequestedQuantity() const { return _requestedQuantity; }
  int CoinValue() const { return _coinValue; }
  /// Requests asked and served on this queue so far.
  int RequestCount() const { return _requestCount; }
  int ServedCount() const { return _servedCount; }

  /// Coins this queue has promised to `target` that have not all arrived yet.
  int UndeliveredCoins() const { return _undeliveredCoins; }
  /// Promised coins of every shop queue paying into `target`, not all arrived yet.
  static int UndeliveredCoinsFor(const ResourceStorage* target);

  void Awake() override;
  /// Starts the queue's payment routine, which lives as long as the queue is enabled.
  void OnEnable() override;
  /// Payments under way end with the routine.
  void OnDisable() override;
  /// Runs the current request's checks and hand-back, and follows payments on their way.
  void Update() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<ShopQueue>& t);

 private:
  /// A request's stages; the checks and the hand-back are timed in Update (no routine frame to
  /// allocate per request).
  enum class Stage { None, Waiting, Served };
  /// A payment under way: its coins come one every ResourceStorage::kDeliveryPause (the first at
  /// once), and it is over one pause after the last.
  struct Delivery {
    int coins = 0;      // promised
    int left = 0;       // still to make
    int coinValue = 1;
    double nextAt = 0;  // game time of the next coin (or of the end)
    bool done = false;
  };

  /// The counter holds the units and the storage has room for them besides what is on its way.
  bool CanServe();
  /// Takes the units off the counter and starts the completion effect.
  void Serve();
  /// The completion ring, then the panel's exit and the payment.
  void CustomerRequestCompleted(int quantity, int coinValue);
  void CloseRequest(int quantity, int coinValue);
  void Pay(int quantity, int coinValue);
  /// Forgets finished payments (their coins have all arrived).
  void FollowDeliveries();
  /// The payment routine: makes the coins of every payment under way when they are due.
  engine::Routine Payments();
  void ShowPanel(bool show);

  Stage _stage = Stage::None;
  double _nextAt = 0;    // game time of the next check (Waiting) or of the hand-back (Served)
  float _retry = 0;      // the request's retry interval, seconds
  RequestComplete _onRequestComplete;
  std::vector<Delivery> _deliveries;
  engine::RoutineHandle _payments;

  ResourceType _requestedResourceType = ResourceType::Wood;
  int _requestedQuantity = 0;
  int _coinValue = 1;
  int _undeliveredCoins = 0;
  int _requestCount = 0;  // requests asked on this queue (a probe for scenarios)
  int _servedCount = 0;   // requests served on this queue (a probe for scenarios)
  bool _missingStorageLogged = false;

  static std::vector<engine::Ref<ShopQueue>>& Live();
  static void ResetLive();
  static inline const bool _resetRegistered = engine::Statics::Register(&ShopQueue::ResetLive);
};

}  // namespace game
