#pragma once
// Fades and locks a whole UI subtree: its alpha multiplies every element below it, and its
// interactable flag gates every button, toggle, slider and input field below it.
#include "engine/core/Behaviour.h"

namespace engine {

template <class C> class TypeBuilder;

class CanvasGroup final : public Behaviour {
 public:
  /// 0..1 (clamped).
  float alpha() const { return _alpha; }
  void SetAlpha(float alpha);
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Groups above this one do not affect its subtree.
  bool ignoreParentGroups = false;

  static void Reflect(TypeBuilder<CanvasGroup>& t);

 private:
  float _alpha = 1;
};

}  // namespace engine
