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

const bool kRegistered = RegisterEnum<HapticTypes>(
    "HapticTypes", {{"Selection", HapticTypes::Selection},       {"Success", HapticTypes::Success},
                    {"Warning", HapticTypes::Warning},           {"Failure", HapticTypes::Failure},
                    {"LightImpact", HapticTypes::LightImpact},   {"MediumImpact", HapticTypes::MediumImpact},
                    {"HeavyImpact", HapticTypes::HeavyImpact},   {"RigidImpact", HapticTypes::RigidImpact},
                    {"SoftImpact", HapticTypes::SoftImpact},     {"None", HapticTypes::None}});

}  // namespace

const char* HapticTypeName(HapticTypes type) {
  switch (type) {
    case HapticTypes::Selection: return "Selection";
    case HapticTypes::Success: return "Success";
    case HapticTypes::Warning: return "Warning";
    case HapticTypes::Failure: return "Failure";
    case HapticTypes::LightImpact: return "LightImpact";
    case HapticTypes::MediumImpact: return "MediumImpact";
    case HapticTypes::HeavyImpact: return "HeavyImpact";
    case HapticTypes::RigidImpact: return "RigidImpact";
    case HapticTypes::SoftImpact: return "SoftImpact";
    case HapticTypes::None: return "None";
  }
  return "None";
}

void Haptics::Pulse(HapticTypes type) {
  HapticState& s = State();
  if (!s.active || type == HapticTypes::None) return;
  ++s.pulses;
  Trace::Write("haptic", {{"type", HapticTypeName(type)}});
}

void Haptics::SetHapticsActive(bool active) { State().active = active; }
bool Haptics::hapticsActive() { return State().active; }
int Haptics::pulseCount() { return State().pulses; }

}  // namespace engine
