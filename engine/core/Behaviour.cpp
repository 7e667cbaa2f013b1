#include "engine/core/Behaviour.h"

#include "engine/runtime/DelayedCalls.h"

namespace engine {

void Behaviour::Invoke(std::string_view method, float delay) { DelayedCalls::Schedule(*this, method, delay); }
void Behaviour::CancelInvoke(std::string_view method) { DelayedCalls::Cancel(*this, method); }
bool Behaviour::IsInvoking(std::string_view method) const { return DelayedCalls::IsPending(*this, method); }

}  // namespace engine
