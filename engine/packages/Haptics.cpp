#include "engine/packages/Haptics.h"

#include "engine/core/Statics.h"
#include "engine/core/Trace.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

struct HapticState {
  bool active = true;
  int pulses = 0;
};

HapticState& State() {
  static HapticState state;
  static const bool registered = Statics::Register([] { State() = HapticState{}; });
  (void)registered;
  return state;
}

const bool kRegistered = RegisterEnum<HapticPulse>(
    "HapticPulse", {{"Selection", HapticPulse::Selection},       {"Success", HapticPulse::Success},
                    {"Warning", HapticPulse::Warning},           {"Failure", HapticPulse::Failure},
                    {"LightImpact", HapticPulse::LightImpact},   {"MediumImpact", HapticPulse::MediumImpact},
                    {"HeavyImpact", HapticPulse::HeavyImpact},   {"RigidImpact", HapticPulse::RigidImpact},
                    {"SoftImpact", HapticPulse::SoftImpact},     {"None", HapticPulse::None}});

}  // namespace

const char* HapticPulseName(HapticPulse type) {
  switch (type) {
    case HapticPulse::Selection: return "Selection";
    case HapticPulse::Success: return "Success";
    case HapticPulse::Warning: return "Warning";
    case HapticPulse::Failure: return "Failure";
    case HapticPulse::LightImpact: return "LightImpact";
    case HapticPulse::MediumImpact: return "MediumImpact";
    case HapticPulse::HeavyImpact: return "HeavyImpact";
    case HapticPulse::RigidImpact: return "RigidImpact";
    case HapticPulse::SoftImpact: return "SoftImpact";
    case HapticPulse::None: return "None";
  }
  return "None";
}

void Haptics::Pulse(HapticPulse type) {
  HapticState& s = State();
  if (!s.active || type == HapticPulse::None) return;
  ++s.pulses;
  Trace::Line("haptic").Text("type", HapticPulseName(type));
}

void Haptics::SetHapticsActive(bool active) { State().active = active; }
bool Haptics::hapticsActive() { return State().active; }
int Haptics::pulseCount() { return State().pulses; }

}  // namespace engine
