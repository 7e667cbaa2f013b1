#pragma once
// A customer: lives at its home spot (where it stands at creation), is sent by its house to a
// shop queue, asks for a request at the front, leaves the line once served and walks home.
#include "engine/core/Ref.h"
#include "game/shop/NavAgent.h"

namespace game {

class ShopQueue;

class Customer : public NavAgent {
 public:
  /// The queue the customer was last put into; never cleared.
  engine::Ref<ShopQueue> MyQueue;
  /// True from being sent by its house until it is back home.
  bool AtShop = false;

  /// Asks MyQueue for a request; leaves the line and walks home once it has been served.
  void GenerateResourceRequest();

  /// Remembers the home spot and facing.
  void Awake() override;

  static void Reflect(engine::TypeBuilder<Customer>& t);

 private:
  /// The request's completion: out of the line, then home (AtShop false on arrival).
  void RemoveMeFromQueue();

  engine::Vector3 _initialPosition{0};  // world
  engine::Vector3 _initialRotation{0};  // local Euler angles, degrees
};

}  // namespace game
