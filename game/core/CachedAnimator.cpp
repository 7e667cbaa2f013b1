/*
 * Forwards parameter reads and writes to one animator that Awake looks up and keeps. Each
 * operation first asks Checked for it, so the null test and the error text live in one place. An
 * operation called before Awake finds no animator and is treated as if the character had none.
 */
#include "game/core/CachedAnimator.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace game {

void CachedAnimator::Awake() {
  CachedBehaviour::Awake();
  Anim = GetComponentInChildren<engine::Animator>();
}

engine::Animator* CachedAnimator::Checked(const char* operation) {
  engine::Animator* anim = Anim.Get();
  if (!anim) engine::Debug::LogError(fmt::format("{} on '{}': there is no animator for {}", GetTypeName(), gameObject().name, operation));
  return anim;
}

// A result of 0 can mean a real zero or a missing animator; the logged error is what tells them
// apart.
float CachedAnimator::GetFloat(int id) {
  engine::Animator* a = Checked("GetFloat");
  return a ? a->GetFloat(id) : 0.0f;
}

void CachedAnimator::PlayAnim(int id, float value) {
  if (engine::Animator* a = Checked("PlayAnim")) a->SetFloat(id, value);
}

void CachedAnimator::PlayAnim(int id, float value, float dampTime, float deltaTime) {
  if (engine::Animator* a = Checked("PlayAnim")) a->SetFloat(id, value, dampTime, deltaTime);
}

bool CachedAnimator::GetBool(int id) {
  engine::Animator* a = Checked("GetBool");
  return a && a->GetBool(id);
}

// The type of the second argument picks the setter: PlayAnim(id, true) sets a bool, PlayAnim(id,
// 1) an integer and PlayAnim(id, 1.0f) a float, so it must match the parameter's type.
void CachedAnimator::PlayAnim(int id, bool value) {
  if (engine::Animator* a = Checked("PlayAnim")) a->SetBool(id, value);
}

int CachedAnimator::GetInteger(int id) {
  engine::Animator* a = Checked("GetInteger");
  return a ? a->GetInteger(id) : 0;
}

void CachedAnimator::PlayAnim(int id, int value) {
  if (engine::Animator* a = Checked("PlayAnim")) a->SetInteger(id, value);
}

void CachedAnimator::PlayAnim(int id) {
  if (engine::Animator* a = Checked("PlayAnim")) a->SetTrigger(id);
}

void CachedAnimator::ResetTrigger(int id) {
  if (engine::Animator* a = Checked("ResetTrigger")) a->ResetTrigger(id);
}

void CachedAnimator::Rebind() {
  if (engine::Animator* a = Checked("Rebind")) a->Rebind();
}

void CachedAnimator::Reflect(engine::TypeBuilder<CachedAnimator>& t) { t.Base<CachedBehaviour>(); }

namespace {
const bool kRegistered = engine::RegisterType<CachedAnimator>("CachedAnimator");
}

}  // namespace game
