#pragma once
// A move-only callable that keeps captures of up to N bytes (alignment up to 8) inside itself, so
// storing a tween callback allocates nothing; larger captures go to the heap, as std::function does.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Sig, std::size_t N = 48>
class SmallFunction;

template <class R, class... A, std::size_t N>
class SmallFunction<R(A...), N> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, A...>>>
  SmallFunction(F&& f) {
    Emplace<D>(std::forward<F>(f));
  }
  SmallFunction(SmallFunction&& other) noexcept { MoveFrom(other); }
  SmallFunction& operator=(SmallFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return _ops != nullptr; }
  /// Calls the target; must not be empty.
  R operator()(A... args) const { return _ops->invoke(const_cast<unsigned char*>(_buf), std::forward<A>(args)...); }
  void Reset() {
    if (_ops) _ops->destroy(_buf);
    _ops = nullptr;
  }
  /// True when a callable of type F is kept inline (no heap allocation).
  template <class F>
  static constexpr bool kFitsInline =
      sizeof(F) <= N && alignof(F) <= 8 && std::is_nothrow_move_constructible_v<F>;

 private:
  struct Ops {
    R (*invoke)(void*, A...);  // arguments as declared: small values travel in registers
    void (*move)(void* dst, void* src) noexcept;
    void (*destroy)(void*) noexcept;
  };

  template <class F>
  struct Inline {
    static R Invoke(void* p, A... a) { return (*static_cast<F*>(p))(std::forward<A>(a)...); }
    static void Move(void* dst, void* src) noexcept {
      ::new (dst) F(std::move(*static_cast<F*>(src)));
      static_cast<F*>(src)->~F();
    }
    static void Destroy(void* p) noexcept { static_cast<F*>(p)->~F(); }
    static constexpr Ops kOps{&Invoke, &Move, &Destroy};
  };
  template <class F>
  struct Heap {
    static F*& Ptr(void* p) { return *static_cast<F**>(p); }
    static R Invoke(void* p, A... a) { return (*Ptr(p))(std::forward<A>(a)...); }
    static void Move(void* dst, void* src) noexcept { ::new (dst) F*(Ptr(src)); }
    static void Destroy(void* p) noexcept { delete Ptr(p); }
    static constexpr Ops kOps{&Invoke, &Move, &Destroy};
  };

  template <class D, class F>
  void Emplace(F&& f) {
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(_buf)) D(std::forward<F>(f));
      _ops = &Inline<D>::kOps;
    } else {
      static_assert(N >= sizeof(void*));
      ::new (static_cast<void*>(_buf)) D*(new D(std::forward<F>(f)));
      _ops = &Heap<D>::kOps;
    }
  }
  void MoveFrom(SmallFunction& other) noexcept {
    if (!other._ops) return;
    other._ops->move(_buf, other._buf);
    _ops = std::exchange(other._ops, nullptr);
  }

  const Ops* _ops = nullptr;
  alignas(8) unsigned char _buf[N];
};

}  // namespace engine
