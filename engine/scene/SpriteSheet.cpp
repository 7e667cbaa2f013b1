/*
 * Registers SpriteSheet and finds its frames by name or index, giving null for no match.
 */
#include "engine/scene/SpriteSheet.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
const bool kRegistered = RegisterType<SpriteSheet>("SpriteSheet");
}  // namespace

void SpriteSheet::Reflect(TypeBuilder<SpriteSheet>& t) {
  t.Base<ScriptableObject>().ReadOnly("frameCount", &SpriteSheet::frameCount);
}

Sprite* SpriteSheet::Frame(std::string_view frameName) const {
  // With duplicate names the first in order wins.
  for (Sprite* frame : frames)
    if (frame->name == frameName) return frame;
  return nullptr;
}

Sprite* SpriteSheet::Frame(int index) const {
  // Tested before the cast, which would turn -1 into a huge index.
  return index >= 0 && index < frameCount() ? frames[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace engine
