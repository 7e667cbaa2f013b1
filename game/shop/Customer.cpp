/*
 * Takes a customer through the end of its visit by a chain of callbacks: the served request
 * removes it from the line and orders the walk home, and the arrival there clears AtShop. The
 * callbacks hold an engine::Ref instead of a raw pointer, so they do nothing once the customer is
 * gone.
 */
#include "game/shop/Customer.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/shop/ShopQueue.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<Customer>("Customer");
}

void Customer::Awake() {
  NavAgent::Awake();
  _initialPosition = CachedTransform->position();
  _initialRotation = CachedTransform->localEulerAngles();
}

void Customer::GenerateResourceRequest() {
  ShopQueue* queue = MyQueue.Get();
  if (!queue) {
    engine::Debug::LogError(fmt::format("Customer '{}': no queue to ask for a request", gameObject().name));
    return;
  }
  engine::Ref<Customer> self(this);
  queue->GetCustomerRequest([self] {
    if (Customer* me = self.Get()) me->RemoveMeFromQueue();
  });
}

void Customer::RemoveMeFromQueue() {
  // Leaving the line comes before the walk, so the others can move up meanwhile. Without a queue
  // the customer still goes home.
  if (ShopQueue* queue = MyQueue.Get()) queue->RemoveAndUpdateQueue(*this);
  engine::Ref<Customer> self(this);
  SetAgentTarget(_initialPosition, _initialRotation, [self] {
    // CustomerHouse skips customers whose AtShop is set, so one still walking home is not sent out
    // again.
    if (Customer* me = self.Get()) me->AtShop = false;
  });
}

void Customer::Reflect(engine::TypeBuilder<Customer>& t) {
  t.Base<NavAgent>()
      .RuntimeField("MyQueue", &Customer::MyQueue)
      .RuntimeField("AtShop", &Customer::AtShop)
      .RuntimeField("_initialPosition", &Customer::_initialPosition)
      .RuntimeField("_initialRotation", &Customer::_initialRotation)
      .Method("GenerateResourceRequest", &Customer::GenerateResourceRequest);
}

}  // namespace game
