/*
 * Keeps a line of customers as an ordered list in which the index is the place, and moves people
 * by giving each one a walking order to the point computed for that index. Joining, leaving and
 * refreshing all end in SendToPlace, whose arrival callbacks tell the front place from the others.
 * The callbacks hold references that are checked on arrival, since the queue or a customer may be
 * gone by then.
 */
#include "game/shop/Queue.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/shop/Customer.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<Queue>("Queue");
}

// With the point at the origin and forward (0, 0, 1), place 2 is at (0, 0, -2.2). Without a point
// the result is the world origin, so callers that send customers check MissingQueuePoint first.
engine::Vector3 Queue::PlaceOf(int k) const {
  const engine::Transform* point = queuePoint.Get();
  if (!point) return engine::Vector3(0);
  return point->position() - point->forward() * (static_cast<float>(k) * GAPINQ);
}

engine::Vector3 Queue::Facing() const { return queuePoint ? queuePoint->eulerAngles() : engine::Vector3(0); }

bool Queue::MissingQueuePoint(const char* operation) const {
  if (queuePoint) return false;
  engine::Debug::LogError(fmt::format("{} on '{}': no queuePoint set; {} is skipped", GetTypeName(), gameObject().name, operation));
  return true;
}

void Queue::AddCustomerToQueue(Customer& customer) {
  if (MissingQueuePoint("AddCustomerToQueue")) return;
  customersQueue.emplace_back(&customer);
  // The count already includes the newcomer, so the first customer gets index 0 and the fourth
  // gets index 3.
  SendToPlace(customer, MyQueueCount() - 1);
}

void Queue::SendToPlace(Customer& customer, int index) {
  if (index > 0) {
    engine::Ref<Queue> self(this);
    engine::Ref<Customer> who(&customer);
    customer.SetAgentTarget(PlaceOf(index), Facing(), [self, who] {
      if (self && who) self->OnReachQueue(*who);
    });
    return;
  }
  // Whoever stands at the front when the walk ends asks: after the line moved up, that is the
  // customer who was sent here.
  engine::Ref<Queue> self(this);
  customer.SetAgentTarget(PlaceOf(0), Facing(), [self] {
    Queue* queue = self.Get();
    if (!queue || queue->customersQueue.empty()) return;
    if (Customer* front = queue->customersQueue.front().Get()) queue->OnReachFirstInQueue(*front);
  });
}

void Queue::RemoveAndUpdateQueue(Customer& customer) {
  auto it = std::find_if(customersQueue.begin(), customersQueue.end(), [&](const engine::Ref<Customer>& c) { return c.Get() == &customer; });
  if (it == customersQueue.end()) return;
  customersQueue.erase(it);
  if (!customersQueue.empty()) UpdateQueue();
}

void Queue::UpdateQueue() {
  if (MissingQueuePoint("UpdateQueue")) return;
  // Customers destroyed while in the line leave it here.
  std::erase_if(customersQueue, [](const engine::Ref<Customer>& c) { return !c; });
  // The pruning has to come first: it closes the gaps, so k is the final place, and it leaves only
  // live references to dereference.
  for (int k = 0; k < MyQueueCount(); ++k) SendToPlace(*customersQueue[static_cast<std::size_t>(k)], k);
}

bool Queue::IsQFull() const { return MyQueueCount() >= queueMaxCapacity; }

void Queue::OnReachFirstInQueue(Customer& customer) { customer.GenerateResourceRequest(); }

void Queue::OnReachQueue(Customer& /*customer*/) {}

void Queue::Reflect(engine::TypeBuilder<Queue>& t) {
  t.Base<engine::Behaviour>()
      .Field("customersQueue", &Queue::customersQueue)
      .Field("queueMaxCapacity", &Queue::queueMaxCapacity)
      .Field("queuePoint", &Queue::queuePoint)
      .Method("UpdateQueue", &Queue::UpdateQueue);
}

}  // namespace game
