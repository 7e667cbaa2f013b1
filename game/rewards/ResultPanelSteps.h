#pragma once
// The building steps shared by the two result panels: growing and dropping an element, and the
// trumpet routine. Elements are objects of the panel's canvas; a null element is skipped.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace game::panel {

/// Seconds one trumpet takes to pop, and the pause before the next.
inline constexpr float kTrumpetPop = 0.3f;
inline constexpr float kTrumpetGap = 0.05f;
/// Height (world units) a dropped element falls from, and its fall time.
inline constexpr float kDropHeight = 500;
inline constexpr float kDropSeconds = 0.3f;

/// Activates `element`, sets its scale to `from` at once and tweens it to 1 over `seconds`.
void Grow(engine::GameObject* element, float from, float seconds, engine::Ease ease);
void Grow(engine::GameObject* element, float from, float seconds);
/// Activates `element`, puts it 500 units above its own position and moves it back over 0.3 s;
/// `landed` (may be null) is activated when the move completes.
void Drop(engine::GameObject* element, engine::GameObject* landed);
/// Deactivates every element (nulls skipped).
void Hide(std::initializer_list<engine::GameObject*> elements);
void Hide(const std::vector<engine::Ref<engine::GameObject>>& elements);
/// Pops the trumpets in order: each grows from 0 over 0.3 s (OutBack), then 0.05 s before the next.
engine::Routine PopTrumpets(std::vector<engine::Ref<engine::GameObject>> trumpets);

}  // namespace game::panel
