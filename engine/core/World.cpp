#include "engine/core/World.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/core/LayerChanges.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

struct PendingDestroy {
  Object* target;
  ObjectId id;
  double at;
};

// A step's walk list, in creation order (behaviour list index). A behaviour leaving it leaves a
// hole (null) that keeps its index, so a walk in progress keeps its place; holes are dropped
// before the next walk and when the world compacts. Only insertions move entries.
struct RunEntry {
  std::size_t index;
  Behaviour* behaviour;
};
struct RunList {
  std::vector<RunEntry> entries;
  std::uint64_t insertions = 0;
  std::size_t holes = 0;
  std::vector<RunEntry>::iterator At(std::size_t index) {
    return std::lower_bound(entries.begin(), entries.end(), index,
                            [](const RunEntry& e, std::size_t i) { return e.index < i; });
  }
  void DropHoles() {
    if (holes == 0) return;
    std::erase_if(entries, [](const RunEntry& e) { return e.behaviour == nullptr; });
    holes = 0;
  }
  void Clear() {
    entries.clear();
    holes = 0;
    ++insertions;
  }
};

struct ComponentKind {
  explicit ComponentKind(std::type_index t) : type(t), registered(TypeRegistry::Find(t)) {}
  std::type_index type;
  const TypeInfo* registered;
  std::vector<Component*> live;  // search order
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
  // Per step (FixedUpdate, Update, LateUpdate): the behaviours that run in it (started, enabled,
  // on an active object, not known to keep the base's no-op), kept up to date as those flags
  // change, so a walk costs the behaviours it calls.
  RunList running[3];
  // Live components by dynamic type (Component::_kind - 1); kept across runs, as the searches
  // remember which lists hold their types.
  std::vector<std::unique_ptr<ComponentKind>> kinds;
  std::unordered_map<std::type_index, std::uint32_t> kindOf;
  std::uint64_t componentSeq = 0;
  std::vector<Component*> found;  // a search's results
  std::vector<const std::vector<Component*>*> merging;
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
  RunList& list = s.running[step == Behaviour::kNoFixedUpdate ? 0 : step == Behaviour::kNoUpdate ? 1 : 2];
  if (s.walking == 0) list.DropHoles();
  WalkGuard guard;
  // Behaviours added during the walk are not in it (nor started). The walk goes by creation
  // index: one that joins the list ahead of it is visited, one that leaves it before its turn
  // is not, as when every behaviour's flags were read in turn.
  const std::size_t limit = s.behaviours.size();
  std::size_t pos = 0;
  std::size_t next = 0;  // lowest index not yet passed
  std::uint64_t insertions = list.insertions;
  for (;;) {
    if (list.insertions != insertions) {
      insertions = list.insertions;
      pos = static_cast<std::size_t>(list.At(next) - list.entries.begin());
    }
    if (pos >= list.entries.size()) break;
    const RunEntry entry = list.entries[pos++];
    if (entry.index >= limit) break;
    next = entry.index + 1;
    if (entry.behaviour) fn(*entry.behaviour);
  }
}

void World::OnRunningChanged(Behaviour& b) {
  static constexpr unsigned char kSteps[3] = {Behaviour::kNoFixedUpdate, Behaviour::kNoUpdate,
                                              Behaviour::kNoLateUpdate};
  const bool runs = b._listed && b._started && b._enabled && b._objectActive;
  for (int k = 0; k < 3; ++k) {
    const unsigned char bit = kSteps[k];
    const bool wanted = runs && !(b._noStep & bit);
    if (wanted == ((b._running & bit) != 0)) continue;
    RunList& list = State().running[k];
    auto at = list.At(b._listIndex);
    const bool present = at != list.entries.end() && at->index == b._listIndex;
    if (wanted) {
      b._running |= bit;
      if (present) {  // back into its own hole
        at->behaviour = &b;
        --list.holes;
      } else {
        list.entries.insert(at, RunEntry{b._listIndex, &b});
        ++list.insertions;
      }
    } else {
      b._running &= static_cast<unsigned char>(~bit);
      if (present && at->behaviour == &b) {
        at->behaviour = nullptr;
        ++list.holes;
      }
    }
  }
}

void World::Unlist(Behaviour& b) {
  WorldState& s = State();
  s.behaviours[b._listIndex] = nullptr;
  s.holes = true;
  b._listed = false;
  OnRunningChanged(b);
}

bool World::SearchedBefore(const Component* a, const Component* b) {
  const std::size_t ia = a->_gameObject->_index;
  const std::size_t ib = b->_gameObject->_index;
  return ia != ib ? ia < ib : a->_seq < b->_seq;
}

void World::ListComponent(Component& c) {
  WorldState& s = State();
  c._seq = ++s.componentSeq;
  const std::type_index type(typeid(c));
  auto [it, added] = s.kindOf.try_emplace(type, 0u);
  if (added) {
    s.kinds.push_back(std::make_unique<ComponentKind>(type));
    it->second = static_cast<std::uint32_t>(s.kinds.size());
  }
  c._kind = it->second;
  std::vector<Component*>& live = s.kinds[c._kind - 1]->live;
  if (live.empty() || SearchedBefore(live.back(), &c)) live.push_back(&c);  // the usual case: a new object
  else live.insert(std::upper_bound(live.begin(), live.end(), &c, SearchedBefore), &c);
}

void World::UnlistComponent(Component& c) {
  if (c._kind == 0) return;
  std::vector<Component*>& live = State().kinds[c._kind - 1]->live;
  auto it = std::lower_bound(live.begin(), live.end(), &c, SearchedBefore);
  if (it != live.end() && *it == &c) live.erase(it);
  else std::erase(live, &c);  // never expected: the order keys only move together
  c._kind = 0;
}

void World::Decide(TypeMatch& match) {
  WorldState& s = State();
  for (; match.seen < s.kinds.size(); ++match.seen) match.open.push_back(match.seen + 1);
  for (std::size_t i = 0; i < match.open.size();) {
    const ComponentKind& kind = *s.kinds[match.open[i] - 1];
    bool holds = false;
    if (match.registered) {
      holds = kind.registered && kind.registered->IsA(*match.registered);
    } else if (kind.live.empty()) {
      ++i;  // nothing to test the type on yet
      continue;
    } else {
      holds = match.is(*kind.live.front());
    }
    if (holds) match.kinds.push_back(match.open[i]);
    match.open[i] = match.open.back();
    match.open.pop_back();
  }
}

const std::vector<Component*>& World::Search(TypeMatch& match, bool includeInactive) {
  WorldState& s = State();
  Decide(match);
  std::vector<Component*>& out = s.found;
  out.clear();
  auto& lists = s.merging;
  lists.clear();
  for (std::uint32_t k : match.kinds)
    if (const auto& live = s.kinds[k - 1]->live; !live.empty()) lists.push_back(&live);
  auto take = [&](Component* c) {
    if (includeInactive || c->_gameObject->_activeInHierarchy) out.push_back(c);
  };
  constexpr std::size_t kMerged = 8;  // more lists than this are joined and sorted
  if (lists.size() == 1) {
    for (Component* c : *lists[0]) take(c);
  } else if (lists.size() <= kMerged) {
    std::size_t at[kMerged] = {};
    for (;;) {
      std::size_t best = lists.size();
      for (std::size_t i = 0; i < lists.size(); ++i)
        if (at[i] < lists[i]->size() &&
            (best == lists.size() || SearchedBefore((*lists[i])[at[i]], (*lists[best])[at[best]])))
          best = i;
      if (best == lists.size()) break;
      take((*lists[best])[at[best]++]);
    }
  } else {
    for (const auto* live : lists)
      for (Component* c : *live) take(c);
    std::sort(out.begin(), out.end(), SearchedBefore);
  }
  return out;
}

Component* World::SearchFirst(TypeMatch& match, bool includeInactive) {
  WorldState& s = State();
  Decide(match);
  Component* first = nullptr;
  for (std::uint32_t k : match.kinds)
    for (Component* c : s.kinds[k - 1]->live) {
      if (!includeInactive && !c->_gameObject->_activeInHierarchy) continue;
      if (!first || SearchedBefore(c, first)) first = c;
      break;
    }
  return first;
}

std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type, bool includeInactive) {
  static std::unordered_map<const TypeInfo*, TypeMatch> matches;  // types are never unregistered
  auto [it, added] = matches.try_emplace(&type);
  if (added) it->second.registered = &type;
  return Search(it->second, includeInactive);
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
  for (RunList& list : s.running) {
    list.DropHoles();
    for (RunEntry& e : list.entries) e.index = e.behaviour->_listIndex;  // same order, new indices
  }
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
    ListComponent(raw->transform());
  }
  return raw;
}

void World::AddBehaviour(Behaviour& b) {
  WorldState& s = State();
  b._objectActive = b.gameObject()._activeInHierarchy;
  const TypeInfo* type = b.GetType();
  b._executionOrder = type ? type->executionOrder : 0;
  b._listIndex = s.behaviours.size();
  b._listed = true;
  s.behaviours.push_back(&b);
}

void World::AttachComponent(GameObject& go, Component& c) {
  c.OnAttached();
  auto* b = AsBehaviour(&c);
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
      if (auto* b = AsBehaviour(c.get())) AddBehaviour(*b);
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
    auto* b = AsBehaviour(go._components[i].get());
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
      if (auto* b = AsBehaviour(c.get()))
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
      if (auto* b = AsBehaviour(c.get())) {
        b->_objectActive = nowActive;
        OnRunningChanged(*b);
      }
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
      auto* b = AsBehaviour(go->_components[i].get());
      if (!b) continue;
      if (b->_awoken && b->_enabled && !b->_destroyed) b->OnDisable();
      RoutineScheduler::StopAll(*b);
    }
  }
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
  OnRunningChanged(b);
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
    OnRunningChanged(*b);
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
      if (auto* sb = AsBehaviour(&c)) static_cast<Behaviour*>(copy.get())->_enabled = sb->_enabled;
      table[&c] = copy.get();
      dst->_components.push_back(std::move(copy));
      ListComponent(*dst->_components.back());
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
    parent->ChildrenChanged();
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
  if (auto* go = dynamic_cast<GameObject*>(target); go && delay <= 0) {
    go->_destroying = true;
    if (Transform* parent = go->transform()._parent) parent->ChildrenChanged();
  }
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
        auto* b = AsBehaviour(c.get());
        if (!b || b->_destroyed) continue;
        if (node->_activeInHierarchy && b->_awoken && b->_enabled) disabling.push_back(b);
        b->_destroyed = true;
      }
    }
    for (Behaviour* b : disabling) b->OnDisable();
    for (GameObject* node : tree) {
      for (std::size_t i = 0; i < node->_components.size(); ++i) {
        auto* b = AsBehaviour(node->_components[i].get());
        if (!b) continue;
        if (b->_awoken) b->OnDestroy();
        RoutineScheduler::StopAll(*b);
      }
    }
    if (Transform* parent = go->transform()._parent) {
      std::erase(parent->_children, &go->transform());
      parent->ChildrenChanged();
    }
    go->transform()._parent = nullptr;
    go->transform().ForgetWorldPose();
    // Children before parents, so no object outlives its parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
      GameObject* node = *it;
      for (const auto& c : node->_components) {
        if (node->_live) c->OnDetached();
        if (auto* b = AsBehaviour(c.get()); b && node->_live) Unlist(*b);
        UnlistComponent(*c);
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
  if (auto* b = AsBehaviour(c)) {
    if (b->_destroyed) return;  // already on its way out (its own OnDisable destroyed it)
    const bool disable = b->_awoken && b->_enabled && owner._activeInHierarchy;
    b->_destroyed = true;
    if (disable) b->OnDisable();
    if (b->_awoken) b->OnDestroy();
    RoutineScheduler::StopAll(*b);
    if (owner._live) Unlist(*b);
  }
  if (owner._live) c->OnDetached();
  UnlistComponent(*c);
  if (Transform* parent = owner.transform()._parent) parent->ChildrenChanged();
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
  for (RunList& list : s.running) list.Clear();
  for (const auto& kind : s.kinds) kind->live.clear();
  s.objects.clear();
  s.owned.clear();
  s.templates.clear();
  s.scenes.assign(1, "DontDestroyOnLoad");
  s.activeScene = 0;
  s.holes = false;
}

}  // namespace engine
