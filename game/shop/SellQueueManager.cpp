/*
 * Spreads customers over several queues by current length and compares the total of customers with
 * the total of capacities. It keeps no counts of its own: both answers are computed from the live
 * queues at each call, and null references are passed over.
 */
#include "game/shop/SellQueueManager.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/shop/Customer.h"
#include "game/shop/ShopQueue.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<SellQueueManager>("SellQueueManager");
}

ShopQueue* SellQueueManager::FindQueueWithLessCustomer() const {
  ShopQueue* best = nullptr;
  for (const engine::Ref<ShopQueue>& ref : shopQueues) {
    ShopQueue* queue = ref.Get();
    // The strict comparison keeps the earlier queue on a tie: lengths 2, 1, 1 select the second
    // one.
    if (queue && (!best || queue->MyQueueCount() < best->MyQueueCount())) best = queue;
  }
  return best;
}

void SellQueueManager::AddCustomerToShop(Customer& customer) {
  ShopQueue* queue = FindQueueWithLessCustomer();
  if (!queue) {
    engine::Debug::LogError(fmt::format("SellQueueManager on '{}': no shop queue set; customer '{}' is not placed",
                                        gameObject().name, customer.gameObject().name));
    return;
  }
  queue->AddCustomerToQueue(customer);
  customer.MyQueue = queue;
}

bool SellQueueManager::IsCustomerCapacityFull() const {
  int customers = 0;
  int capacity = 0;
  for (const engine::Ref<ShopQueue>& ref : shopQueues) {
    if (const ShopQueue* queue = ref.Get()) {
      customers += queue->MyQueueCount();
      capacity += queue->queueMaxCapacity;
    }
  }
  // Only the totals matter: queues at 4 of 4 and 3 of 4 give 7 against 8, so there is still room.
  return customers >= capacity;
}

void SellQueueManager::Reflect(engine::TypeBuilder<SellQueueManager>& t) {
  t.Base<engine::Behaviour>().Field("shopQueues", &SellQueueManager::shopQueues);
}

}  // namespace game
