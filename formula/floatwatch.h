#pragma once
// FloatWatch: whether the double arithmetic of a stretch of code left the
// real numbers, read from the sticky flags of the floating-point unit.
//
// Arithmetic on finite numbers makes an infinity or a NaN only by raising
// the overflow, division-by-zero or invalid flag. So when every value a
// stretch reads is finite (or the empty value) and it raised none of them,
// it wrote no infinity and no NaN: code that keeps the engine's rule (every
// series finite or empty, see Tbian) asks the flags once instead of testing
// every value it made. A flag may also be raised by a value that was then
// thrown away; that only costs a needless clean-up.
//
// A watch clears the three flags when it starts and gives the caller's
// flags back when it ends, so watches nest (a built-in runs others while it
// resolves its arguments). It sees this thread's arithmetic only, which is
// where the engine runs.
#include <cfenv>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace tessaly {

class FloatWatch {
 public:
  FloatWatch() {
#if defined(__SSE2__)
    caller_ = _mm_getcsr();
    if ((caller_ & kFlags) != 0) _mm_setcsr(caller_ & ~kFlags);  // a write costs more than a read
#else
    std::fegetexceptflag(&caller_, kFlags);
    std::feclearexcept(kFlags);
#endif
  }
  ~FloatWatch() {
#if defined(__SSE2__)
    const unsigned now = _mm_getcsr();
    if (now != caller_) _mm_setcsr((now & ~kFlags) | (caller_ & kFlags));
#else
    std::fesetexceptflag(&caller_, kFlags);
#endif
  }
  FloatWatch(const FloatWatch&) = delete;
  FloatWatch& operator=(const FloatWatch&) = delete;

  // Whether the arithmetic since the watch started overflowed, divided by 0
  // or had no answer (0/0, inf - inf, the root of a negative number).
  bool LeftTheReals() const {
#if defined(__SSE2__)
    return (_mm_getcsr() & kFlags) != 0;
#else
    return std::fetestexcept(kFlags) != 0;
#endif
  }

 private:
#if defined(__SSE2__)
  // On x86-64 every double operation, the mathematical functions' included,
  // runs in SSE, whose flags live in MXCSR: reading and writing it costs a
  // few cycles, where the <cfenv> calls also save and load the whole x87
  // environment (a third of a one-bar run of MACD). Bits: invalid 0,
  // division by zero 2, overflow 3.
  static constexpr unsigned kFlags = 0x1 | 0x4 | 0x8;
  unsigned caller_;
#else
  static constexpr int kFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
  std::fexcept_t caller_;
#endif
};

}  // namespace tessaly
