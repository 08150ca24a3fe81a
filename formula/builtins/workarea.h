#pragma once
// Per-thread work areas of the pattern and statistics built-ins. Each keeps
// its capacity from call to call, so a re-run of a program allocates
// nothing; the Tag type gives every use its own area, so two areas a
// handler holds at once never overlap. The engine runs on one thread, and a
// handler resolves its arguments (which may run other built-ins) before it
// takes an area.
#include <cstddef>
#include <vector>

namespace tessaly {

template <class T, class Tag>
T* WorkArea(size_t n) {
  thread_local std::vector<T> area;
  if (area.size() < n) area.resize(n);
  return area.data();
}

}  // namespace tessaly
