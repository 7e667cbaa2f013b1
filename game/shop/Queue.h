#pragma once
// A line of customers behind a queue point: place k stands k × GAPINQ behind the point (against
// its forward), every customer in the line faces the point's rotation, and the customer who
// reaches the front asks for its request. Concrete queues derive from it (ShopQueue).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/shop/IQueue.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class Queue : public engine::Behaviour, public IQueue {
 public:
  /// Distance between neighbouring places in the line, world units.
  static constexpr float GAPINQ = 1.1f;

  /// The number of customers this queue is meant to hold (the shop's room is their sum).
  int queueMaxCapacity = 0;

  void AddCustomerToQueue(Customer& customer) override;
  /// Does nothing for a customer who is not in the line.
  void RemoveAndUpdateQueue(Customer& customer) override;
  bool IsQFull() const override;
  /// Asks the customer for its request.
  void OnReachFirstInQueue(Customer& customer) override;
  void OnReachQueue(Customer& customer) override;
  /// Sends every customer in the line to its current place; the one who reaches the front asks.
  virtual void UpdateQueue();
  /// Customers in the line.
  int MyQueueCount() const { return static_cast<int>(customersQueue.size()); }
  /// World point of place `k` (0 = the front).
  engine::Vector3 PlaceOf(int k) const;

  static void Reflect(engine::TypeBuilder<Queue>& t);

 protected:
  Queue() = default;

  /// The line, front first.
  std::vector<engine::Ref<Customer>> customersQueue;
  /// The front place; its forward points from the line to the counter, its rotation is the
  /// facing of the line.
  engine::Ref<engine::Transform> queuePoint;

 private:
  /// Orders the customer at `index` to its place; the front one asks for a request on arrival.
  void SendToPlace(Customer& customer, int index);
  engine::Vector3 Facing() const;
  /// True (after logging) when the queue point is missing.
  bool MissingQueuePoint(const char* operation) const;
};

}  // namespace game
