#pragma once
// Shortcuts on objects, vectors, colours, lists, particles and audio used throughout the game.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace game {

class Extentions {
 public:
  static void Show(engine::GameObject& obj) { obj.SetActive(true); }
  static void Hide(engine::GameObject& obj) { obj.SetActive(false); }
  static void Show(engine::Component& c) { Show(c.gameObject()); }
  static void Hide(engine::Component& c) { Hide(c.gameObject()); }
  /// The object's own active flag (not its parents').
  static bool IsActive(const engine::GameObject& obj) { return obj.activeSelf(); }
  static bool IsActive(const engine::Component& c) { return IsActive(c.gameObject()); }

  /// A copy with each given component replaced.
  static engine::Vector3 With(const engine::Vector3& v, std::optional<float> x = {}, std::optional<float> y = {},
                              std::optional<float> z = {}) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
  }
  static engine::Vector2 With(const engine::Vector2& v, std::optional<float> x = {}, std::optional<float> y = {}) {
    return {x.value_or(v.x), y.value_or(v.y)};
  }
  static engine::Color With(const engine::Color& c, std::optional<float> r = {}, std::optional<float> g = {},
                            std::optional<float> b = {}, std::optional<float> a = {}) {
    return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
  }
  static engine::Color32 With(const engine::Color32& c, std::optional<std::uint8_t> r = {}, std::optional<std::uint8_t> g = {},
                              std::optional<std::uint8_t> b = {}, std::optional<std::uint8_t> a = {}) {
    return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
  }

  /// Straight-line distance between two positions.
  static float DistanceTo(const engine::Vector3& s, const engine::Vector3& d) { return engine::math::Distance(s, d); }
  static float DistanceTo(const engine::Transform& s, const engine::Vector3& d) { return DistanceTo(s.position(), d); }
  static float DistanceTo(const engine::Vector3& s, const engine::Transform& d) { return DistanceTo(s, d.position()); }
  static float DistanceTo(const engine::Transform& s, const engine::Transform& d) { return DistanceTo(s.position(), d.position()); }

  /// (destination − source) of length 1, or zero when that difference is not longer than 1e-5.
  static engine::Vector3 DirectionTo(const engine::Vector3& s, const engine::Vector3& d);
  static engine::Vector3 DirectionTo(const engine::Transform& s, const engine::Vector3& d) { return DirectionTo(s.position(), d); }
  static engine::Vector3 DirectionTo(const engine::Vector3& s, const engine::Transform& d) { return DirectionTo(s, d.position()); }
  static engine::Vector3 DirectionTo(const engine::Transform& s, const engine::Transform& d) {
    return DirectionTo(s.position(), d.position());
  }

  /// A uniformly chosen item; for an empty list logs an error and returns the empty value.
  template <class T>
  static T Random(const std::vector<T>& list) {
    if (list.empty()) {
      engine::Debug::LogError("Trying to get random element but there is no element at all");
      return T{};
    }
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }

  /// The item nearest to `from` (first of equals); null for an empty sequence.
  template <class T>
  static T* FindNearest(const std::vector<T*>& items, const engine::Transform& from) {
    T* best = nullptr;
    float bestDistance = 0;
    for (T* item : items) {
      if (!item) continue;
      const float d = DistanceTo(from, item->transform());
      if (!best || d < bestDistance) {
        best = item;
        bestDistance = d;
      }
    }
    return best;
  }

  /// A cyclic rearrangement built inside-out (no item keeps its place when there are two or more).
  /// An empty list gives an empty list and a logged error.
  template <class T>
  static std::vector<T> Shuffle(const std::vector<T>& list) {
    if (list.empty()) {
      engine::Debug::LogError("Trying to shuffle a list but there is no element at all");
      return {};
    }
    std::vector<T> result(list.size());
    result[0] = list[0];
    for (std::size_t i = 1; i < list.size(); ++i) {
      const auto j = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(i)));
      result[i] = result[j];
      result[j] = list[i];
    }
    return result;
  }

  /// World-space box of the component's object and its active descendants (renderers, else
  /// colliders), starting at the mean of their positions, grown by `expand` on each axis.
  static engine::Bounds GetBounds(const engine::Component& root, float expand);
  /// Box in `root`'s own space enclosing its and its descendants' mesh bounds (two corners each).
  static engine::Bounds GetBounds(const engine::GameObject& root);

  /// First / last child; null with a logged error when there is none.
  static engine::Transform* FirstChild(const engine::Transform& t);
  static engine::Transform* LastChild(const engine::Transform& t);

  static void PlayIfNotPlaying(engine::AudioSource& source);
  /// Stops the system and clears its live particles.
  static void StopAndClear(engine::ParticleSystem& particles, bool withChildren);
  /// Stops emitting and lets live particles finish.
  static void StopEmission(engine::ParticleSystem& particles, bool withChildren);
};

}  // namespace game
