#pragma once
// The operations of a customer queue (a line of customers in front of a counter).

namespace game {

class Customer;

class IQueue {
 public:
  virtual ~IQueue() = default;
  /// Puts the customer at the end of the line and sends it to its place.
  virtual void AddCustomerToQueue(Customer& customer) = 0;
  /// Takes the customer out of the line; the others move up.
  virtual void RemoveAndUpdateQueue(Customer& customer) = 0;
  /// True when the line holds its capacity or more.
  virtual bool IsQFull() const = 0;
  /// A customer has reached the front place.
  virtual void OnReachFirstInQueue(Customer& customer) = 0;
  /// A customer has reached a place behind the front.
  virtual void OnReachQueue(Customer& customer) = 0;
};

}  // namespace game
