/*
 * Rounds the start up and the end down to 2 MB boundaries and advises only that interior; shorter
 * ranges, or ranges with no whole 2 MB page, are left alone.
 */
#include "base/hugepages.h"

#include <sys/mman.h>

#include <cstdint>

namespace tessaly {

void AdviseHugePages(const void* p, size_t bytes) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (bytes < kHuge) return;
  const uintptr_t b = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (e > b) madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
}

}  // namespace tessaly
