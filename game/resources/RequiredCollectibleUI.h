#pragma once
// The requirement badge that unlockables create from the ledger's template: the amount still
// owed and the kind's icon. No behaviour of its own; unlockables fill it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
template <class C> class TypeBuilder;
}

namespace game {

class RequiredCollectibleUI : public engine::Behaviour {
 public:
  /// The amount still required; null when the template lacks it.
  engine::Ref<engine::Text> qtyText;
  /// The kind's icon; null when the template lacks it.
  engine::Ref<engine::Image> _Image;

  static void Reflect(engine::TypeBuilder<RequiredCollectibleUI>& t);
};

}  // namespace game
