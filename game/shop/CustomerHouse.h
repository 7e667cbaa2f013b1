#pragma once
// A customer house: from its start-up on, every 5 seconds it sends the customers who are at
// home to the shop, in list order, while the shop has room.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class Customer;
class SellQueueManager;

class CustomerHouse : public engine::Behaviour {
 public:
  /// Pause between two passes, seconds.
  static constexpr float kSendInterval = 5.0f;

  /// The shop the house sends its customers to.
  engine::Ref<SellQueueManager> sellQueueManager;
  /// The customers who live here, in the order in which they are sent.
  std::vector<engine::Ref<Customer>> myCustomers;

  /// Starts the sending passes (the first one at once).
  void Start() override;

  static void Reflect(engine::TypeBuilder<CustomerHouse>& t);

 private:
  engine::Routine SendCustomers();
  /// One pass over myCustomers.
  void SendPass();
};

}  // namespace game
