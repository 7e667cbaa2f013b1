/*
 * Sends customers out in repeated passes from a single endless routine launched by Start. AtShop
 * links the passes: it is set here on sending and cleared by the customer once it is home again.
 */
#include "game/shop/CustomerHouse.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/shop/Customer.h"
#include "game/shop/SellQueueManager.h"

namespace game {
namespace {
const bool kRegistered = engine::RegisterType<CustomerHouse>("CustomerHouse");
}

void CustomerHouse::Start() {
  if (!sellQueueManager) {
    engine::Debug::LogError(fmt::format("CustomerHouse on '{}': no sellQueueManager set; it sends nobody", gameObject().name));
    return;
  }
  StartCoroutine(SendCustomers());
}

engine::Routine CustomerHouse::SendCustomers() {
  // One routine for the house's life: a pass, a pause, the next pass.
  for (;;) {
    SendPass();
    co_await engine::WaitForSeconds{kSendInterval};
  }
}

void CustomerHouse::SendPass() {
  SellQueueManager* shop = sellQueueManager.Get();
  // Tested on every pass, because the shop may go away while the routine lives on.
  if (!shop) return;
  for (const engine::Ref<Customer>& ref : myCustomers) {
    // Asked again before each customer, since the one just sent may have filled the shop. With
    // room for two and four at home, the first two go and the pass ends; the next pass starts from
    // the head of the list.
    if (shop->IsCustomerCapacityFull()) return;
    Customer* customer = ref.Get();
    if (!customer || customer->AtShop) continue;
    customer->AtShop = true;
    shop->AddCustomerToShop(*customer);
  }
}

void CustomerHouse::Reflect(engine::TypeBuilder<CustomerHouse>& t) {
  t.Base<engine::Behaviour>()
      .Field("sellQueueManager", &CustomerHouse::sellQueueManager)
      .Field("myCustomers", &CustomerHouse::myCustomers);
}

}  // namespace game
