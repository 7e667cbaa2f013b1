/*
 * Plays a looping flip-book on the object's Image from one randomly chosen sprite sheet. Awake
 * gathers the image and the frames, Start checks that both exist, and only then does the Play
 * coroutine begin, which relies on that check.
 */
#include "game/services/ImageAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "game/core/Extentions.h"
#include "game/core/Helper.h"

namespace game {

void ImageAnimator::Awake() {
  _img = GetComponent<engine::Image>();
  if (mainTex.empty()) return;  // no sheet: Start reports the missing frames once
  engine::Ref<engine::Sprite> sheet = Extentions::Random(mainTex);
  if (!sheet) return;
  // The chosen sprite serves only for its name: a sheet named "coin" loads the frames under
  // "Sprites/coin".
  for (engine::Sprite* frame : engine::Resources::LoadAll<engine::Sprite>("Sprites/" + sheet->name)) _sprites.emplace_back(frame);
}

void ImageAnimator::Start() {
  if (!_img || _sprites.empty()) {
    engine::Debug::LogError("ImageAnimator on '" + gameObject().name + "': " + (_img ? "no frames to show" : "no Image") +
                            "; the flip-book does not play");
    return;
  }
  StartCoroutine(Play());
}

engine::Routine ImageAnimator::Play() {
  for (;;) {
    engine::Image* image = _img.Get();
    // The image can disappear during a wait, so it is looked up on each pass and the coroutine
    // ends without it.
    if (!image) co_return;
    image->sprite = _sprites[static_cast<std::size_t>(_index)];
    // Advanced before the wait, so _index already names the next frame: three frames run 0, 1, 2,
    // 0. The remainder needs a non-empty list, which Start has ensured.
    _index = (_index + 1) % static_cast<int>(_sprites.size());
    // Hands control back between frames; without it the endless loop would never return. Reading
    // fps on each pass lets a change take effect from the next wait.
    co_await Helper::WaitFor(fps);
  }
}

void ImageAnimator::Reflect(engine::TypeBuilder<ImageAnimator>& t) {
  t.Base<engine::Behaviour>()
      .Field("fps", &ImageAnimator::fps)
      .Field("mainTex", &ImageAnimator::mainTex)
      .RuntimeField("_index", &ImageAnimator::_index);
}

namespace {
const bool kRegistered = engine::RegisterType<ImageAnimator>("ImageAnimator");
}

}  // namespace game
