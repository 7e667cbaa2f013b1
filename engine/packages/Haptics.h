#pragma once
// Haptic feedback: a pulse of one of the usual feedback kinds, and one global on/off switch.
// Headless runs feel nothing; each pulse given while haptics are on is traced (ev "haptic").
namespace engine {

/// Kinds of pulse, in the order scene files number them; the first is the default.
enum class HapticPulse {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None,
};

const char* HapticPulseName(HapticPulse type);

class Haptics {
 public:
  /// One pulse of `type`; nothing while haptics are off or for None.
  static void Pulse(HapticPulse type = HapticPulse::Selection);
  /// The global switch (default on; back on at the start of every run).
  static void SetHapticsActive(bool active);
  static bool hapticsActive();
  /// Pulses given in this run (for tests and overlays).
  static int pulseCount();
};

}  // namespace engine
