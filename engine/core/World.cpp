#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/LayerChanges.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"

namespace engine {
namespace {

struct PendingDestroy {
  Object* target;
  ObjectId id;
  double at;
};

struct WorldState {
  std::vector<std::unique_ptr<GameObject>> owned;  // live objects, creation order (null holes)
  std::vector<GameObject*> objects;                // the same, as the public view
  std::vector<std::unique_ptr<GameObject>> templates;
  std::vector<Behaviour*> behaviours;              // creation order (null holes)
  std::vector<Ref<Behaviour>> startQueue;
  std::vector<PendingDestroy> destroys;
  std::vector<std::string> scenes{"DontDestroyOnLoad"};
  int activeScene = 0;
  int walking = 0;  // > 0 while a list is walked: no compaction
  bool holes = false;
  // Per step (FixedUpdate, Update, LateUpdate): indices into `behaviours`, in creation order, of
  // those not known to keep the base's no-op; rebuilt before a walk once stale.
  std::vector<std::size_t> stepLists[3];
  bool stepListsStale[3] = {true, true, true};
  void StaleStepLists() { stepListsStale[0] = stepListsStale[1] = stepListsStale[2] = true; }
};

WorldState& State() {
  static WorldState state;
  static const bool registered = Statics::Register([] { World::Clear(); });
  (void)registered;
  return state;
}

// Pre-order list of a subtree.
void Collect(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* child : go.transform().children()) Collect(child->gameObject(), out);
}

// Stable insertion sort of the start queue by execution order: no allocation, and a no-op pass
// when every order is the same (the common case).
void SortByExecutionOrder(std::vector<Ref<Behaviour>>& queue) {
  auto key = [](const Ref<Behaviour>& r) {
    const Behaviour* b = r.Get();
    return b ? b->executionOrder() : 0;
  };
  for (std::size_t i = 1; i < queue.size(); ++i) {
    const int k = key(queue[i]);
    if (key(queue[i - 1]) <= k) continue;
    Ref<Behaviour> moving = queue[i];
    std::size_t j = i;
    while (j > 0 && key(queue[j - 1]) > k) {
      queue[j] = queue[j - 1];
      --j;
    }
    queue[j] = moving;
  }
}

struct WalkGuard {
  WalkGuard() { ++State().walking; }
  ~WalkGuard() { --State().walking; }
};


// A list for one activation walk, taken from lists kept between walks, so that activating and
// deactivating (pooled objects do it all the time) allocates nothing once warm. A callback that
// activates another object during a walk takes a list of its own.
template <class T>
class ScratchList {
 public:
  ScratchList() {
    std::vector<std::vector<T>>& spare = Spare();
    if (!spare.empty()) {
      list = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~ScratchList() {
    list.clear();
    Spare().push_back(std::move(list));
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  std::vector<T> list;

 private:
  static std::vector<std::vector<T>>& Spare() {
    static std::vector<std::vector<T>> spare;
    return spare;
  }
};
}  // namespace

template <class Fn>
void World::ForEachRunning(unsigned char step, Fn&& fn) {
  WorldState& s = State();
  const int k = step == Behaviour::kNoFixedUpdate ? 0 : step == Behaviour::kNoUpdate ? 1 : 2;
  std::vector<std::size_t>& indices = s.stepLists[k];
  if (s.stepListsStale[k]) {
    indices.clear();
    for (std::size_t i = 0; i < s.behaviours.size(); ++i)
      if (const Behaviour* b = s.behaviours[i]; b && !(b->_noStep & step)) indices.push_back(i);
    s.stepListsStale[k] = false;
  }
  WalkGuard guard;
  // Behaviours added during the walk are not in it (nor started); destroyed ones read as null.
  const std::size_t count = indices.size();
  for (std::size_t n = 0; n < count; ++n) {
    Behaviour* b = s.behaviours[indices[n]];
    if (!b || !b->_started || !b->_enabled || !b->_objectActive || (b->_noStep & step)) continue;
    fn(*b);
    if (b->_noStep & step) s.stepListsStale[k] = true;  // learnt now: the next walk leaves it out
  }
}


void World::Compact() {
  WorldState& s = State();
  if (!s.holes || s.walking > 0) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < s.owned.size(); ++r) {
    if (!s.owned[r]) continue;
    s.owned[w] = std::move(s.owned[r]);
    s.objects[w] = s.objects[r];
    s.objects[w]->_index = w;
    ++w;
  }
  s.owned.resize(w);
  s.objects.resize(w);
  w = 0;
  for (std::size_t r = 0; r < s.behaviours.size(); ++r) {
    if (!s.behaviours[r]) continue;
    s.behaviours[w] = s.behaviours[r];
    s.behaviours[w]->_listIndex = w;
    ++w;
  }
  s.behaviours.resize(w);
  s.StaleStepLists();
  s.holes = false;
}


GameObject* World::CreateObject(std::string name, bool asTemplate) {
  WorldState& s = State();
  auto go = std::unique_ptr<GameObject>(new GameObject());
  go->name = std::move(name);
  go->_template = asTemplate;
  go->_scene = s.activeScene;
  auto transform = std::make_unique<Transform>();
  transform->_gameObject = go.get();
  go->_transform = transform.get();
  go->_components.push_back(std::move(transform));
  GameObject* raw = go.get();
  if (asTemplate) {
    raw->_index = s.templates.size();
    s.templates.push_back(std::move(go));
  } else {
    raw->_index = s.owned.size();
    s.owned.push_back(std::move(go));
    s.objects.push_back(raw);
  }
  return raw;
}

void World::AddBehaviour(Behaviour& b) {
  WorldState& s = State();
  b._objectActive = b.gameObject()._activeInHierarchy;
  const TypeInfo* type = b.GetType();
  b._executionOrder = type ? type->executionOrder : 0;
  b._listIndex = s.behaviours.size();
  s.behaviours.push_back(&b);
  s.StaleStepLists();
}

void World::AttachComponent(GameObject& go, Component& c) {
  c.OnAttached();
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  AddBehaviour(*b);
  if (!go.activeInHierarchy()) return;
  b->_awoken = true;
  b->Awake();
  if (b->_enabled && go.activeInHierarchy()) {
    b->OnEnable();
    QueueStart(*b);
  }
}

void World::Activate(GameObject& root) {
  GameObject* roots[] = {&root};
  Activate(roots);
}

void World::Activate(std::span<GameObject* const> roots) {
  std::vector<GameObject*> tree;
  for (GameObject* root : roots) Collect(*root, tree);
  for (GameObject* go : tree) {
    go->_live = true;
    for (const auto& c : go->_components) {
      c->OnAttached();
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) AddBehaviour(*b);
    }
  }
  // Every object of the load counts as active before the first Awake, so lookups from an early
  // object's Awake find the later ones.
  std::vector<GameObject*> woken;
  for (GameObject* root : roots) {
    const Transform* parent = root->transform().parent();
    const bool active = root->_activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
    if (!root->_template && active && !root->_activeInHierarchy) MarkHierarchy(*root, true, woken);
  }
  Wake(woken);
}

void World::QueueStart(Behaviour& b) {
  if (b._started || b._startQueued) return;
  b._startQueued = true;
  State().startQueue.emplace_back(&b);
}

void World::AwakeAndEnable(GameObject& go, const int* order) {
  // Components added by an Awake run their own lifecycle in AddComponent: only the ones present
  // now are walked (by index, as the list may grow).
  const std::size_t count = go._components.size();
  auto eligible = [&](std::size_t i) -> Behaviour* {
    auto* b = dynamic_cast<Behaviour*>(go._components[i].get());
    if (!b || b->_destroyed || (order && b->_executionOrder != *order)) return nullptr;
    return b;
  };
  for (std::size_t i = 0; i < count && go._activeInHierarchy; ++i) {
    Behaviour* b = eligible(i);
    if (b && !b->_awoken) {
      b->_awoken = true;
      b->Awake();
    }
  }
  for (std::size_t i = 0; i < count && go._activeInHierarchy; ++i) {
    Behaviour* b = eligible(i);
    if (b && b->_awoken && b->_enabled) {
      b->OnEnable();
      QueueStart(*b);
    }
  }
}

void World::Wake(const std::vector<GameObject*>& objects) {
  // The execution orders present, ascending; one pass per order, objects in file order.
  ScratchList<int> orderList;
  std::vector<int>& orders = orderList.list;
  for (GameObject* go : objects)
    for (const auto& c : go->_components)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()))
        if (std::find(orders.begin(), orders.end(), b->_executionOrder) == orders.end()) orders.push_back(b->_executionOrder);
  std::sort(orders.begin(), orders.end());
  const bool single = orders.size() <= 1;
  ScratchList<Ref<GameObject>> refList;  // an Awake may destroy at once
  std::vector<Ref<GameObject>>& refs = refList.list;
  refs.assign(objects.begin(), objects.end());
  for (int order : orders) {
    for (const Ref<GameObject>& r : refs) {
      GameObject* go = r.Get();
      if (!go || !go->_activeInHierarchy) continue;  // deactivated by an earlier Awake
      AwakeAndEnable(*go, single ? nullptr : &order);
    }
  }
}

void World::MarkHierarchy(GameObject& root, bool nowActive, std::vector<GameObject*>& changed) {
  ScratchList<GameObject*> stackList;
  std::vector<GameObject*>& stack = stackList.list;
  stack.push_back(&root);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (go != &root && !go->_activeSelf) continue;  // stays inactive either way
    go->_activeInHierarchy = nowActive;
    if (nowActive) ++go->_activations;
    LayerChanges::Note(go->layer);
    for (const auto& c : go->_components) {
      c->OnActiveInHierarchyChanged();
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->_objectActive = nowActive;
    }
    changed.push_back(go);
    const auto& kids = go->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

void World::OnHierarchyActiveChanged(GameObject& root) {
  if (!root._live || root._template) return;
  const Transform* parent = root.transform().parent();
  const bool nowActive = root._activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
  if (nowActive == root._activeInHierarchy) return;
  // Set every changed flag first, then run the callbacks, each against the current state.
  ScratchList<GameObject*> changedList;
  std::vector<GameObject*>& changed = changedList.list;
  MarkHierarchy(root, nowActive, changed);
  if (nowActive) {
    Wake(changed);
    return;
  }
  for (GameObject* go : changed) {
    if (go->_activeInHierarchy) continue;  // reactivated by an earlier callback
    for (std::size_t i = 0; i < go->_components.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(go->_components[i].get());
      if (!b) continue;
      if (b->_awoken && b->_enabled && !b->_destroyed) b->OnDisable();
      RoutineScheduler::StopAll(*b);
    }
  }
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
  GameObject& go = b.gameObject();
  if (!go._live || !go._activeInHierarchy || !b._awoken || b._destroyed) return;
  if (b._enabled) {
    b.OnEnable();
    QueueStart(b);
  } else {
    b.OnDisable();
  }
}

void World::RunStarts() {
  WorldState& s = State();
  std::vector<Ref<Behaviour>> queue;
  queue.swap(s.startQueue);
  SortByExecutionOrder(queue);
  for (const Ref<Behaviour>& ref : queue) {
    Behaviour* b = ref.Get();
    if (!b) continue;
    b->_startQueued = false;
    if (b->_started || !b->_enabled || !b->gameObject()._activeInHierarchy) continue;
    b->_started = true;
    b->Start();
  }
  // Keep the queue's storage for the next frame (no allocation once warm).
  queue.clear();
  if (s.startQueue.empty()) s.startQueue.swap(queue);
  else s.startQueue.insert(s.startQueue.begin(), queue.begin(), queue.end());
}

void World::RunFixedUpdate() { ForEachRunning(Behaviour::kNoFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); }); }
void World::RunUpdate() { ForEachRunning(Behaviour::kNoUpdate, [](Behaviour& b) { b.Update(); }); }
void World::RunLateUpdate() { ForEachRunning(Behaviour::kNoLateUpdate, [](Behaviour& b) { b.LateUpdate(); }); }

// Application events reach every behaviour of the world, enabled or not, on active objects or not.
template <class Fn>
static void ForEachBehaviour(std::vector<Behaviour*>& list, Fn&& fn) {
  WalkGuard guard;
  for (std::size_t i = 0, n = list.size(); i < n; ++i)
    if (list[i]) fn(*list[i]);
}

void World::BroadcastApplicationPause(bool paused) {
  ForEachBehaviour(State().behaviours, [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void World::BroadcastApplicationQuit() {
  ForEachBehaviour(State().behaviours, [](Behaviour& b) { b.OnApplicationQuit(); });
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  RemapTable table;
  std::vector<GameObject*> created;
  // Copies one object and its subtree, without lifecycle.
  auto cloneTree = [&](auto& self, const GameObject& src) -> GameObject* {
    GameObject* dst = CreateObject(src.name);
    created.push_back(dst);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->_activeSelf = src._activeSelf;
    Transform& dt = dst->transform();
    const Transform& st = src.transform();
    dt._localPosition = st._localPosition;
    dt._localRotation = st._localRotation;
    dt._localScale = st._localScale;
    table[&src] = dst;
    table[&st] = &dt;
    for (std::size_t i = 1; i < src._components.size(); ++i) {
      const Component& c = *src._components[i];
      const TypeInfo* type = c.GetType();
      if (!type || !type->create) {
        Debug::LogError("Instantiate: component of unregistered type on '" + src.name + "' is not copied");
        continue;
      }
      std::unique_ptr<Object> made = type->create();
      auto copy = std::unique_ptr<Component>(static_cast<Component*>(made.release()));
      copy->_gameObject = dst;  // property setters (a RectTransform's anchors) read their object
      type->CopyFields(*copy, c);
      if (auto* sb = dynamic_cast<const Behaviour*>(&c)) static_cast<Behaviour*>(copy.get())->_enabled = sb->_enabled;
      table[&c] = copy.get();
      dst->_components.push_back(std::move(copy));
    }
    for (Transform* child : st._children) {
      GameObject* childCopy = self(self, child->gameObject());
      childCopy->_transform->_parent = &dt;
      dt._children.push_back(childCopy->_transform);
    }
    return dst;
  };
  GameObject* root = cloneTree(cloneTree, original);
  root->name = original.name + "(Clone)";
  for (GameObject* go : created)
    for (std::size_t i = 1; i < go->_components.size(); ++i)
      if (const TypeInfo* type = go->_components[i]->GetType()) type->RemapRefs(*go->_components[i], table);
  Transform& rt = root->transform();
  if (worldPositionStays && !original._template) {
    rt._localPosition = original.transform().position();
    rt._localRotation = original.transform().rotation();
    rt._localScale = original.transform().lossyScale();
  }
  if (parent) {
    rt._parent = parent;
    parent->_children.push_back(&rt);
    for (GameObject* go : created) go->_scene = parent->gameObject()._scene;
    if (worldPositionStays) {
      const Vector3 p = rt._localPosition;
      const Quaternion q = rt._localRotation;
      rt.ForgetWorldPose();
      rt.SetPosition(p);
      rt.SetRotation(q);
    }
  }
  rt.ForgetWorldPose();  // the copy's parents and local values were written directly
  Activate(*root);
  return root;
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  GameObject* copy = Instantiate(original, parent, false);
  copy->transform().SetPosition(position);
  copy->transform().SetRotation(rotation);
  return copy;
}

void World::Destroy(Object* target, float delay) {
  if (!target) return;
  if (auto* go = dynamic_cast<GameObject*>(target); go && go->_template) {
    Debug::LogError("Destroying assets is not permitted: '" + go->name + "' is a prefab template");
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(target); go && delay <= 0) go->_destroying = true;
  State().destroys.push_back({target, target->id(), Time::timeAsDouble() + std::max(0.0f, delay)});
}

void World::DestroyImmediate(Object* target) {
  if (target) DestroyNow(*target);
  Compact();
}

void World::ProcessDestroys() {
  WorldState& s = State();
  // A destroy may ask for more (OnDestroy calling Destroy): carry those out in the same frame.
  for (int round = 0; round < 16 && !s.destroys.empty(); ++round) {
    std::vector<PendingDestroy> due;
    auto split = std::stable_partition(s.destroys.begin(), s.destroys.end(), [](const PendingDestroy& d) { return !Time::Reached(d.at); });
    if (split == s.destroys.end()) break;
    due.assign(split, s.destroys.end());
    s.destroys.erase(split, s.destroys.end());
    for (const PendingDestroy& d : due)
      if (Object::IsAlive(d.id)) DestroyNow(*d.target);
  }
  Compact();
}

void World::DestroyNow(Object& target) {
  WorldState& s = State();
  if (auto* go = dynamic_cast<GameObject*>(&target)) {
    std::vector<GameObject*> tree;
    Collect(*go, tree);
    // Which behaviours hear OnDisable is settled first: a callback that deactivates or disables
    // objects of the tree calls no second OnDisable.
    std::vector<Behaviour*> disabling;
    for (GameObject* node : tree) {
      node->_destroying = true;
      for (const auto& c : node->_components) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->_destroyed) continue;
        if (node->_activeInHierarchy && b->_awoken && b->_enabled) disabling.push_back(b);
        b->_destroyed = true;
      }
    }
    for (Behaviour* b : disabling) b->OnDisable();
    for (GameObject* node : tree) {
      for (std::size_t i = 0; i < node->_components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(node->_components[i].get());
        if (!b) continue;
        if (b->_awoken) b->OnDestroy();
        RoutineScheduler::StopAll(*b);
      }
    }
    if (Transform* parent = go->transform()._parent) std::erase(parent->_children, &go->transform());
    go->transform()._parent = nullptr;
    go->transform().ForgetWorldPose();
    // Children before parents, so no object outlives its parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
      GameObject* node = *it;
      for (const auto& c : node->_components) {
        if (node->_live) c->OnDetached();
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && node->_live) {
          s.behaviours[b->_listIndex] = nullptr;
          s.holes = true;
        }
      }
      auto& list = node->_template ? s.templates : s.owned;
      if (!node->_template) s.objects[node->_index] = nullptr;
      s.holes = true;
      list[node->_index].reset();
    }
    return;
  }
  auto* c = dynamic_cast<Component*>(&target);
  if (!c) {
    Debug::LogError("Destroy: '" + target.name + "' is not a game object or a component");
    return;
  }
  GameObject& owner = c->gameObject();
  if (c == &owner.transform()) {
    Debug::LogError("Can't destroy Transform component of '" + owner.name + "'. If you want to destroy the game object, destroy the object instead");
    return;
  }
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->_destroyed) return;  // already on its way out (its own OnDisable destroyed it)
    const bool disable = b->_awoken && b->_enabled && owner._activeInHierarchy;
    b->_destroyed = true;
    if (disable) b->OnDisable();
    if (b->_awoken) b->OnDestroy();
    RoutineScheduler::StopAll(*b);
    if (owner._live) {
      s.behaviours[b->_listIndex] = nullptr;
      s.holes = true;
    }
  }
  if (owner._live) c->OnDetached();
  std::erase_if(owner._components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

void World::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object.transform().root().gameObject();
  if (root != &object) Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
  std::vector<GameObject*> tree;
  Collect(*root, tree);
  for (GameObject* go : tree) go->_scene = 0;
}

const std::vector<GameObject*>& World::Objects() { return State().objects; }

int World::CreateScene(std::string name) {
  WorldState& s = State();
  s.scenes.push_back(std::move(name));
  return static_cast<int>(s.scenes.size() - 1);
}

void World::SetActiveScene(int scene) { State().activeScene = scene; }
int World::activeScene() { return State().activeScene; }

const std::string& World::SceneName(int scene) {
  const auto& scenes = State().scenes;
  static const std::string none;
  return scene >= 0 && static_cast<std::size_t>(scene) < scenes.size() ? scenes[static_cast<std::size_t>(scene)] : none;
}

void World::DestroySceneObjects() {
  WorldState& s = State();
  std::vector<Ref<GameObject>> roots;
  for (GameObject* go : s.objects)
    if (go && !go->transform().parent() && go->_scene != 0) roots.emplace_back(go);
  for (const Ref<GameObject>& r : roots)
    if (GameObject* go = r.Get()) DestroyNow(*go);
  // Pending destroys of objects that are gone are dropped with them.
  std::erase_if(s.destroys, [](const PendingDestroy& d) { return !Object::IsAlive(d.id); });
  Compact();
}

void World::Clear() {
  WorldState& s = State();
  RoutineScheduler::Clear();
  // Plain deletion: a run's end calls no more game code.
  for (GameObject* go : s.objects)
    if (go) {
      for (const auto& c : go->_components)
        if (go->_live) c->OnDetached();
    }
  s.destroys.clear();
  s.startQueue.clear();
  s.behaviours.clear();
  s.StaleStepLists();
  s.objects.clear();
  s.owned.clear();
  s.templates.clear();
  s.scenes.assign(1, "DontDestroyOnLoad");
  s.activeScene = 0;
  s.holes = false;
}

}  // namespace engine
