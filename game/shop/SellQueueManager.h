#pragma once
// The shop's queues: puts each arriving customer into the shortest one and tells the houses
// whether the shop as a whole has room.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class Customer;
class ShopQueue;

class SellQueueManager : public engine::Behaviour {
 public:
  /// The shop's queues, in order of preference for ties; at least one.
  std::vector<engine::Ref<ShopQueue>> shopQueues;

  /// Adds the customer to the shortest queue and makes it the customer's MyQueue. Without a queue
  /// it logs an error and does nothing.
  void AddCustomerToShop(Customer& customer);
  /// True when the queues hold at least the sum of their capacities (also without queues).
  bool IsCustomerCapacityFull() const;

  static void Reflect(engine::TypeBuilder<SellQueueManager>& t);

 private:
  /// The queue with the fewest customers, the earliest among equals; null without queues.
  ShopQueue* FindQueueWithLessCustomer() const;
};

}  // namespace game
