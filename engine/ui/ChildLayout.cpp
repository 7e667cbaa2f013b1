#include "engine/ui/ChildLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

std::vector<ChildLayout*>& Live() {
  static std::vector<ChildLayout*> live;
  static const bool registered = Statics::Register([] { Live().clear(); });
  (void)registered;
  return live;
}

// After the scene load of step 1, and first thing at the end of the frame (after destroys).
const bool kHooked = Runtime::AddHook(FramePhase::SceneLoad, 200, [] { ChildLayout::CheckAll(); }) &&
                     Runtime::AddHook(FramePhase::EndOfFrame, -1000, [] { ChildLayout::CheckAll(); });

const bool kRegistered = RegisterType<ChildLayout>("ChildLayout");

}  // namespace

void ChildLayout::Reflect(TypeBuilder<ChildLayout>& t) { t.Base<Behaviour>().Method("LayoutNow", &ChildLayout::LayoutNow); }

void ChildLayout::OnAttached() { Live().push_back(this); }

void ChildLayout::OnDetached() { std::erase(Live(), this); }

void ChildLayout::CheckAll() {
  // Arranging moves children only; it never adds or removes layouts, but index walking keeps
  // that safe should an Arrange ever do so.
  std::vector<ChildLayout*>& live = Live();
  for (std::size_t i = 0; i < live.size(); ++i) live[i]->CheckChildren();
}

void ChildLayout::Collect(std::vector<Transform*>& out) const {
  out.clear();
  for (Transform* child : transform().children()) {
    const GameObject& go = child->gameObject();
    if (go.activeSelf() && !go.isDestroying() && Accepts(*child)) out.push_back(child);
  }
}

namespace {
std::vector<Transform*>& CheckScratch() {
  static std::vector<Transform*> children;  // reused across checks
  return children;
}
}  // namespace

void ChildLayout::ReserveChildren(int count) {
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  _arranged.reserve(n);
  CheckScratch().reserve(n);
  transform().ReserveChildren(count);
}

void ChildLayout::CheckChildren() {
  if (!isActiveAndEnabled()) return;
  // The eligible children are those of the last check while nothing about them changed.
  const std::uint32_t stamp = transform().childrenStamp();
  if (!_dirty && stamp == _checkedStamp) return;
  _checkedStamp = stamp;
  std::vector<Transform*>& children = CheckScratch();
  Collect(children);
  const bool same = !_dirty && children.size() == _arranged.size() &&
                    std::equal(children.begin(), children.end(), _arranged.begin(),
                               [](const Transform* t, ObjectId id) { return t->gameObject().id() == id; });
  if (!same) Apply(children);
}

void ChildLayout::LayoutNow() {
  if (!isActiveAndEnabled()) return;
  std::vector<Transform*> children;
  _checkedStamp = transform().childrenStamp();
  Collect(children);
  Apply(children);
}

void ChildLayout::Apply(const std::vector<Transform*>& children) {
  Arrange(children);
  _arranged.clear();
  for (const Transform* child : children) _arranged.push_back(child->gameObject().id());
  _dirty = false;
}

}  // namespace engine
