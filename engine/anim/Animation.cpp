/*
 * Keeps the clocks of named clips and moves them once per frame; no pose is computed here. A hook
 * in the tween phase walks the live components and calls Advance on the enabled ones, while Play
 * and Stop just set each clip's playing flag and time. Play clears the other clips first, so one
 * clip runs at a time.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/LiveList.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Built on first use, so it is ready whichever file's static initialisers run first.
LiveList<Animation>& Animations() {
  static LiveList<Animation> animations;
  return animations;
}

const bool kHooked = Runtime::AddHook(FramePhase::Tweens, -50, [] {
  const float dt = Time::deltaTime();
  Animations().ForEach([dt](Animation& a) {
    if (a.isActiveAndEnabled()) a.Advance(dt);
  });
});

const bool kRegistered = RegisterType<AnimationState>("AnimationState") && RegisterType<Animation>("Animation");

}  // namespace

void AnimationState::Reflect(TypeBuilder<AnimationState>& t) {
  t.Field("name", &AnimationState::name).Field("length", &AnimationState::length).Field("loop", &AnimationState::loop);
}

AnimationState* Animation::Find(std::string_view clipName) {
  for (AnimationState& s : clips)
    if (s.name == clipName) return &s;
  return nullptr;
}

const AnimationState* Animation::Find(std::string_view clipName) const { return const_cast<Animation*>(this)->Find(clipName); }

AnimationState* Animation::GetState(std::string_view clipName) {
  AnimationState* s = Find(clipName);
  if (!s) Debug::LogWarning("Animation on '" + transform().GetPath() + "': there is no clip named '" + std::string(clipName) + "'");
  return s;
}

bool Animation::Play() {
  if (clip.empty()) return false;
  return Play(clip);
}

// An unknown name returns before any clip is touched, so what was playing goes on. If two clips
// share a name, the first in the list is played.
bool Animation::Play(std::string_view clipName) {
  AnimationState* target = GetState(clipName);
  if (!target) return false;
  for (AnimationState& s : clips) {
    if (&s == target) continue;
    s.playing = false;
    s.time = 0;
  }
  if (!target->playing) target->time = 0;
  target->playing = true;
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : clips) {
    s.playing = false;
    s.time = 0;
  }
}

void Animation::Stop(std::string_view clipName) {
  if (AnimationState* s = GetState(clipName)) {
    s->playing = false;
    s->time = 0;
  }
}

bool Animation::isPlaying() const {
  for (const AnimationState& s : clips)
    if (s.playing) return true;
  return false;
}

bool Animation::IsPlaying(std::string_view clipName) const {
  const AnimationState* s = Find(clipName);
  return s && s->playing;
}

void Animation::Advance(float deltaTime) {
  for (AnimationState& s : clips) {
    if (!s.playing) continue;
    s.time += deltaTime * std::max(0.0f, s.speed);
    if (s.time < s.length) continue;
    // A looping clip of length 0 takes the stopping branch, since fmod by zero would leave NaN in
    // its time.
    if (s.loop && s.length > 0) {
      s.time = std::fmod(s.time, s.length);
    } else {
      s.playing = false;
      s.time = 0;
    }
  }
}

void Animation::OnEnable() {
  if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() { Stop(); }

void Animation::OnAttached() { Animations().Add(this); }
void Animation::OnDetached() { Animations().Remove(this); }

// The casts pick the overloads without a name, which act on the default clip or on all clips.
void Animation::Reflect(TypeBuilder<Animation>& t) {
  t.Base<Behaviour>()
      .Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("playAutomatically", &Animation::playAutomatically)
      .ReadOnly("isPlaying", &Animation::isPlaying)
      .Method("Play", static_cast<bool (Animation::*)()>(&Animation::Play))
      .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

}  // namespace engine
