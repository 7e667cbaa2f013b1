#pragma once
// Small value helpers shared by the UI elements.

namespace engine::ui {

/// `v` limited to 0..1; NaN reads as 0, so a bad value can never spread through a fade.
inline float ClampUnit(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

}  // namespace engine::ui
