#include "support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace camp::heap {
namespace {
// Constant-initialised: allocations made before any constructor runs are counted too.
constinit std::atomic<long long> gCount{0};
void Count() { gCount.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

long long Allocations() { return gCount.load(std::memory_order_relaxed); }

}  // namespace camp::heap

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc; it calls installed hooks for every allocation it makes for the program.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, std::size_t) { camp::heap::Count(); }
void OnFree(const volatile void*) {}
const int kHooked = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
}  // namespace
#else
// The C library's allocator under its own names; the program's malloc family counts, then calls it.
// Everything that allocates (operator new in the C++ runtime, the C library, other libraries) binds
// to these definitions, since the program's symbols come first.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void* __libc_valloc(std::size_t size) noexcept;
void* __libc_pvalloc(std::size_t size) noexcept;

void* malloc(std::size_t size) noexcept {
  camp::heap::Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  camp::heap::Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  if (!p || size != 0) camp::heap::Count();  // realloc(p, 0) frees
  return __libc_realloc(p, size);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  camp::heap::Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  camp::heap::Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  camp::heap::Count();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t size) noexcept {
  camp::heap::Count();
  return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
  camp::heap::Count();
  return __libc_pvalloc(size);
}
}
#endif
