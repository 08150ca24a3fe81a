#pragma once
// Table rows for the built-in tests: a formula whose output line R is
// compared bar by bar (within 1e-9, the empty value exactly), and a formula
// whose run fails with a given first message line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/emptyvalue.h"
#include "formula/tgs.h"
#include "tests/formula/bars.h"

namespace tessaly::testing {

using Series = std::vector<double>;

inline void ExpectSeries(const Series& got, const Series& want, double tolerance = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (IsEmptyValue(want[i]) || IsEmptyValue(got[i])) {
      EXPECT_EQ(got[i], want[i]) << "bar " << i;
    } else {
      EXPECT_NEAR(got[i], want[i], tolerance) << "bar " << i;
    }
  }
}

struct SeriesRow {
  int line;
  const char* text;  // a formula with an output line R
  Series want;
};

inline void RunSeriesRows(TGS& gs, const std::vector<SeriesRow>& rows) {
  for (const SeriesRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.text);
    ASSERT_TRUE(gs.SetProgText(r.text, "")) << gs.FErrorString;
    ExpectSeries(Values(gs.check("r")), r.want);
  }
}

struct ErrorRow {
  int line;
  const char* text;
  const char* error;  // the first line of FErrorString; "" for a silent failure
};

inline void RunErrorRows(TGS& gs, const std::vector<ErrorRow>& rows) {
  for (const ErrorRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.text);
    EXPECT_FALSE(gs.SetProgText(r.text, ""));
    EXPECT_EQ(gs.FErrorString.substr(0, gs.FErrorString.find('\n')), r.error);
  }
}

// Named constants: the value text a statement X:=... leaves in ls.
struct ConstantRow {
  int line;
  const char* expr;
  const char* want;
};

inline void RunConstantRows(TGS& gs, const std::vector<ConstantRow>& rows) {
  for (const ConstantRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.expr);
    ASSERT_TRUE(gs.SetProgText(std::string("X:=") + r.expr + ";", "")) << gs.FErrorString;
    const std::string* v = gs.ls.Find("x");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, r.want);
  }
}

inline void AddSeries(TGS& gs, const char* name, const Series& v) {
  gs.AddAll(name, v.data(), static_cast<int>(v.size()));
}

}  // namespace tessaly::testing
