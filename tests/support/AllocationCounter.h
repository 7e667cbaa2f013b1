#pragma once
// Counts the heap allocations of the whole process, for benchmarks and tests that show a warm
// frame allocates nothing. Link the `camp_alloc_counter` library into the program: it counts every
// malloc, calloc, realloc and aligned allocation (memalign, aligned_alloc, posix_memalign, valloc),
// which is where every form of operator new (plain, array, aligned, nothrow) and every C library
// ends up. Under AddressSanitizer the sanitizer's allocator reports each allocation instead.
namespace camp::heap {

/// Allocations made since the program started (counting begins during static initialisation).
/// Reallocations count once each; frees are not counted.
long long Allocations();

}  // namespace camp::heap
