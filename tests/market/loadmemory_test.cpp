// Running out of memory while loading a quote file: every allocation of a
// load is made to fail in turn (this program's operator new counts them
// down). The load must then report it as its error, with the series and
// the tables empty and the cursor harmless, never throw or abort.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/prompter.h"
#include "market/showbars.h"
#include "market/tstock.h"
#include "tests/support/tempdir.h"

namespace {

// Allocations left before one fails; negative: none fails.
std::atomic<long> gAllocationsLeft{-1};

}  // namespace

// This operator new takes its memory from malloc, so the matching delete
// frees it; GCC cannot see the pairing across the replacement and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (gAllocationsLeft.load() >= 0 && gAllocationsLeft.fetch_sub(1) == 0) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace tessaly {
namespace {

TEST(LoadMemory, AFailedAllocationIsALoadError) {
  testing::TempDir dir;
  std::string text;
  for (int d = 1; d <= 28; ++d)
    for (int m = 31; m <= 59; ++m) text += "202402" + std::to_string(100 + d).substr(1) + ",09" + std::to_string(m) + ",1,2,0.5,1.5,100,150\r\n";
  text += "bad\r\n\r\n20240229,1,2,0.5,1.5,100,150\r\n数据来源:通达信\r\n";
  const std::string path = dir.write("q.TXT", text).string();

  int failures = 0;
  for (long k = 0;; ++k) {
    SCOPED_TRACE(::testing::Message() << "allocation " << k << " fails");
    Tstock s;
    RecordingPrompter prompter;
    s.prompter = &prompter;
    s.fileName = path;
    s.FQSCount = 1000;
    gAllocationsLeft = k;
    const bool ok = s.sjload();
    const bool failed = gAllocationsLeft.load() < 0;
    gAllocationsLeft = -1;
    if (!failed) {  // every allocation of the load has been tried
      ASSERT_TRUE(ok);
      EXPECT_EQ(s.fcount, 28 * 29 + 2);
      break;
    }
    if (ok) continue;  // the failed allocation was one the load can do without
    ++failures;
    ASSERT_EQ(s.loadError, "not enough memory to load " + path);
    EXPECT_EQ(s.fcount, 0);
    EXPECT_EQ(s.Fp.size(), 0u);
    for (int i = 0; i < kPeriodTableCount; ++i) EXPECT_TRUE(s.table(static_cast<TWeekStyle>(i))->value.empty());
    EXPECT_FALSE(s.Next());
    EXPECT_FALSE(s.Pri());
    s.NextStep(TWeekStyle::wsDay);
    ShownBars shown;
    EXPECT_FALSE(ShowBars(s, TWeekStyle::wsDay, 1, &shown));
  }
  EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace tessaly
