/*
 * Counts and traces haptic pulses behind a global switch, with both switch and count held in
 * per-run state that every Haptics method reaches through State.
 */
#include "engine/packages/Haptics.h"

#include "engine/core/EnumName.h"
#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

struct HapticState {
  bool active = true;
  int pulses = 0;
};

HapticState& State() { return Statics::RunState<HapticState>(); }

// Initialising this constant registers the names; a new kind of pulse needs an entry here as well.
const bool kRegistered = RegisterEnum<HapticPulse>(
    "HapticPulse", {{"Selection", HapticPulse::Selection},       {"Success", HapticPulse::Success},
                    {"Warning", HapticPulse::Warning},           {"Failure", HapticPulse::Failure},
                    {"LightImpact", HapticPulse::LightImpact},   {"MediumImpact", HapticPulse::MediumImpact},
                    {"HeavyImpact", HapticPulse::HeavyImpact},   {"RigidImpact", HapticPulse::RigidImpact},
                    {"SoftImpact", HapticPulse::SoftImpact},     {"None", HapticPulse::None}});

}  // namespace

// A value without a registered name reads as "None".
const char* HapticPulseName(HapticPulse type) { return EnumName(type, "None"); }

void Haptics::Pulse(HapticPulse type) {
  HapticState& s = State();
  // A dropped pulse is neither counted nor traced, so pulseCount matches the trace lines.
  if (!s.active || type == HapticPulse::None) return;
  ++s.pulses;
  Trace::Line("haptic").Text("type", HapticPulseName(type));
}

void Haptics::SetHapticsActive(bool active) { State().active = active; }
bool Haptics::hapticsActive() { return State().active; }
int Haptics::pulseCount() { return State().pulses; }

}  // namespace engine
