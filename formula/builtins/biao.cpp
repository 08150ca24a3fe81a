// BIAO(a,op,b): one binary operation, the step every operator of a formula
// becomes.
//
// With a series on either side the result is a series, bar by bar; an empty
// value on either side gives the empty value, except that "|" gives 0 and
// "=" / "!=" compare the values as they are. With two constants the result
// is a named constant and no operand is tested for the empty value; "/" by
// 0 gives the empty value and "=" is exact.
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/emptyvalue.h"
#include "formula/builtins/handlers.h"
#include "formula/builtins/operand.h"

namespace tessaly {
namespace {

enum class Op { kAdd, kSub, kMul, kDiv, kOr, kXor, kLt, kGt, kLe, kGe, kAnd, kNe, kEq, kUnknown };

Op ParseOp(const std::string& op) {
  if (op == "+") return Op::kAdd;
  if (op == "-") return Op::kSub;
  if (op == "*") return Op::kMul;
  if (op == "/") return Op::kDiv;
  if (op == "|") return Op::kOr;
  if (op == "^") return Op::kXor;
  if (op == "<") return Op::kLt;
  if (op == ">") return Op::kGt;
  if (op == "<=") return Op::kLe;
  if (op == ">=") return Op::kGe;
  if (op == "&") return Op::kAnd;
  if (op == "!=") return Op::kNe;
  if (op == "=") return Op::kEq;
  return Op::kUnknown;
}

// Per-bar rule of a series operation.
template <Op kOp>
inline double Bar(double a, double b) {
  constexpr bool kComparesRaw = kOp == Op::kNe || kOp == Op::kEq;
  if constexpr (!kComparesRaw) {
    if (IsEmptyValue(a) || IsEmptyValue(b)) return kOp == Op::kOr ? 0.0 : kEmptyValue;
  }
  switch (kOp) {
    case Op::kAdd: return a + b;
    case Op::kSub: return a - b;
    case Op::kMul: return a * b;
    case Op::kDiv: return b == 0 ? kEmptyValue : a / b;
    case Op::kOr: return static_cast<double>(Trunc64(a) | Trunc64(b));
    case Op::kXor: return static_cast<double>(Trunc64(a) ^ Trunc64(b));
    case Op::kLt: return a < b ? 1 : 0;
    case Op::kGt: return a > b ? 1 : 0;
    case Op::kLe: return a <= b ? 1 : 0;
    case Op::kGe: return a >= b ? 1 : 0;
    case Op::kAnd: return a >= 1 && b >= 1 ? 1 : 0;
    case Op::kNe: return a != b ? 1 : 0;
    case Op::kEq: return std::fabs(a - b) < 0.000001 ? 1 : 0;
    default: return kEmptyValue;
  }
}

constexpr bool IsArithmetic(Op op) { return op == Op::kAdd || op == Op::kSub || op == Op::kMul || op == Op::kDiv; }

#if defined(__SSE2__)
// The arithmetic operators take two bars a step with SSE2 (every x86-64
// has it): the arithmetic, the "no value" mask of both bars and the select
// are each one instruction. Left to itself the compiler keeps the select as
// a branch (a conditional around a sum stays one, since the sum might raise
// a floating-point flag), and then nothing vectorises. A division by 0
// yields an infinity or a NaN that the mask replaces. Each pair is read
// before it is written, so the result may be one of the operands.
inline __m128d PairOf(const double* series, int i) { return _mm_loadu_pd(series + i); }
inline __m128d PairOf(double constant, int) { return _mm_set1_pd(constant); }

template <Op kOp>
int ArithmeticPairs(double* out, const auto& x, const auto& y, int n) {
  const __m128d empty = _mm_set1_pd(kEmptyValue);
  int i = 0;
  for (; i + 1 < n; i += 2) {
    const __m128d a = PairOf(x, i), b = PairOf(y, i);
    __m128d v;
    if constexpr (kOp == Op::kAdd) v = _mm_add_pd(a, b);
    if constexpr (kOp == Op::kSub) v = _mm_sub_pd(a, b);
    if constexpr (kOp == Op::kMul) v = _mm_mul_pd(a, b);
    if constexpr (kOp == Op::kDiv) v = _mm_div_pd(a, b);
    __m128d none = _mm_or_pd(_mm_cmpeq_pd(a, empty), _mm_cmpeq_pd(b, empty));
    if constexpr (kOp == Op::kDiv) none = _mm_or_pd(none, _mm_cmpeq_pd(b, _mm_setzero_pd()));
    _mm_storeu_pd(out + i, _mm_or_pd(_mm_andnot_pd(none, v), _mm_and_pd(none, empty)));
  }
  return i;
}
#endif

template <Op kOp, class A, class B>
void Apply(double* out, A x, B y, int n) {
  int i = 0;
#if defined(__SSE2__)
  if constexpr (IsArithmetic(kOp)) i = ArithmeticPairs<kOp>(out, x, y, n);
#endif
  for (; i < n; ++i) out[i] = Bar<kOp>(BarOf(x, i), BarOf(y, i));
}

template <Op kOp>
void Loop(double* out, const Operand& a, const Operand& b, int n) {
  WithBars(a, [&](auto x) { WithBars(b, [&](auto y) { Apply<kOp>(out, x, y, n); }); });
}

void SeriesOp(Op op, double* out, const Operand& a, const Operand& b, int n) {
  switch (op) {
    case Op::kAdd: return Loop<Op::kAdd>(out, a, b, n);
    case Op::kSub: return Loop<Op::kSub>(out, a, b, n);
    case Op::kMul: return Loop<Op::kMul>(out, a, b, n);
    case Op::kDiv: return Loop<Op::kDiv>(out, a, b, n);
    case Op::kOr: return Loop<Op::kOr>(out, a, b, n);
    case Op::kXor: return Loop<Op::kXor>(out, a, b, n);
    case Op::kLt: return Loop<Op::kLt>(out, a, b, n);
    case Op::kGt: return Loop<Op::kGt>(out, a, b, n);
    case Op::kLe: return Loop<Op::kLe>(out, a, b, n);
    case Op::kGe: return Loop<Op::kGe>(out, a, b, n);
    case Op::kAnd: return Loop<Op::kAnd>(out, a, b, n);
    case Op::kNe: return Loop<Op::kNe>(out, a, b, n);
    case Op::kEq: return Loop<Op::kEq>(out, a, b, n);
    case Op::kUnknown: return;
  }
}

double ConstantOp(Op op, double a, double b) {
  switch (op) {
    case Op::kAdd: return a + b;
    case Op::kSub: return a - b;
    case Op::kMul: return a * b;
    case Op::kDiv: return b == 0 ? kEmptyValue : a / b;
    case Op::kOr: return static_cast<double>(Trunc64(a) | Trunc64(b));
    case Op::kXor: return static_cast<double>(Trunc64(a) ^ Trunc64(b));
    case Op::kLt: return a < b ? 1 : 0;
    case Op::kGt: return a > b ? 1 : 0;
    case Op::kLe: return a <= b ? 1 : 0;
    case Op::kGe: return a >= b ? 1 : 0;
    case Op::kAnd: return a >= 1 && b >= 1 ? 1 : 0;
    case Op::kNe: return a != b ? 1 : 0;
    case Op::kEq: return a == b ? 1 : 0;
    case Op::kUnknown: break;
  }
  return kEmptyValue;
}

}  // namespace

bool Builtin_BIAO(TGS& gs, std::string& result, std::string&, TArgList& args) {
  const std::string& op = args[1];
  if (op.empty()) {
    gs.FErrorString = "表达式计算没有运算符!";
    return false;
  }
  Op kind = ParseOp(op);
  if (kind == Op::kUnknown) {
    gs.FErrorString = "暂时不支持运算符号[" + op + "]错误!";
    return false;
  }
  if (args[0].empty()) args[0].push_back('0');  // not = "0": GCC 12 -Wrestrict false positive at -O3
  Operand a, b;
  if (!ResolveOperand(gs, args[0], &a)) {
    gs.FErrorString = "表达式计算参数1:" + args[0] + "错误!";
    return false;
  }
  if (!ResolveOperand(gs, args[2], &b)) {
    gs.FErrorString = "表达式计算参数2:" + args[2] + "错误!";
    return false;
  }
  if (!a.IsSeries() && !b.IsSeries()) {
    SetNamedConstant(gs, result, ConstantOp(kind, a.constant, b.constant));
    return true;
  }
  const int n = gs.getdatalen();
  // Bar by bar, so writing over an input in place is safe.
  Tbian* out = gs.AddBian(result, n);
  SeriesOp(kind, out->value.data(), a, b, n);
  return true;
}

}  // namespace tessaly
