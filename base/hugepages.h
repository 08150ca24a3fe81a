#pragma once
// Asks the kernel to back a large buffer with 2 MB pages. Loading a big
// quote file touches a hundred megabytes of fresh memory; with 4 KB pages
// the page faults cost more than parsing the file. Only the 2 MB-aligned
// interior of the range is advised, and the advice is a hint: where the
// kernel does not take it nothing changes.
#include <cstddef>

namespace tessaly {

void AdviseHugePages(const void* p, size_t bytes);

}  // namespace tessaly
