// Built-in calls built from the input bytes: every registered function, with
// arguments drawn from series (with empty values, zeros, negatives, earlier
// results) and numbers at the edges (0, negative, fractional, huge, the
// empty value), nested one level, over 0, 1, 2 or 40 bars, with or without
// the host's records. Whatever the call, it succeeds or fails with a
// message; the sanitizers catch the rest, and no bar may hold a NaN or an
// infinity, whatever the numbers (a result beyond the range of a double is
// the empty value).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formula/tgs.h"

namespace {

constexpr double kEmpty = -10000000.0;

void Feed(tessaly::TGS& gs, int bars) {
  std::vector<double> date, open, high, low, close, vol, gap, zero, neg;
  for (int i = 0; i < bars; ++i) {
    double c = 10 + 2 * std::sin(i * 0.4) + (i % 3) * 0.1;
    date.push_back(20240101 + i);
    open.push_back(c - 0.1);
    high.push_back(c + 0.3);
    low.push_back(c - 0.4);
    close.push_back(c);
    vol.push_back(100 + i);
    gap.push_back(i % 5 == 1 || i < 2 ? kEmpty : (i % 4 == 0 ? 1 : c));
    zero.push_back(i % 7 == 3 ? kEmpty : 0);
    neg.push_back(i % 3 == 0 ? -2 : i);
  }
  const std::pair<const char*, std::vector<double>*> series[] = {
      {"date", &date}, {"open", &open}, {"high", &high}, {"low", &low}, {"close", &close},
      {"vol", &vol},   {"gap", &gap},   {"zero", &zero}, {"neg", &neg}};
  for (const auto& [name, v] : series) gs.AddAll(name, v->data(), bars);
}

const char* const kOperands[] = {"C",  "GAP", "ZERO", "NEG", "V",   "H",    "R0",    "R1",        "0",
                                 "1",  "-1",  "2",    "3",   "0.5", "250",  "10001", "1E300",     "-10000000",
                                 "-3", "5.7", "P",    "C>O", "GAP*0", "1E18", "-1E18", "9999999999"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all, callable;
    tessaly::TFunclist list;
    list.getfunclist(&all);
    for (const std::string& n : all) {
      if (list.getfunc(n) != nullptr) callable.push_back(n);
    }
    return callable;
  }();
  const int bars[] = {0, 1, 2, 40};
  size_t pos = 0;
  auto next = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };
  auto operand = [&]() -> std::string {
    uint8_t b = next();
    if (b >= 240) return names[next() % names.size()] + "(" + kOperands[next() % std::size(kOperands)] + ")";
    return kOperands[b % std::size(kOperands)];
  };

  tessaly::TGS gs;
  const uint8_t shape = next();
  Feed(gs, bars[shape % 4]);
  if (shape & 4) {
    // The host's records, for LFS, DYNAINFO, FINANCE, SETCODE and CAPITAL.
    auto finance = std::make_shared<tessaly::TFINANCE>();
    auto dyna = std::make_shared<tessaly::TDYNAINFO>();
    for (int k = 0; k < 101; ++k) finance->value[k] = dyna->value[k] = static_cast<float>(k % 9 == 0 ? 0 : 1e5 * k);
    gs.SetFinance(finance);
    gs.SetDynainfo(dyna);
    gs.SetStockInfo(std::make_shared<tessaly::TStockInfoMark>());
  }
  std::string text = "P:=INPUT(1,100,3,3);";
  for (int statement = 0; statement < 4 && pos < size; ++statement) {
    std::string call = names[next() % names.size()] + "(";
    int args = next() % 5;
    for (int a = 0; a < args; ++a) call += (a > 0 ? "," : "") + operand();
    text += "R" + std::to_string(statement) + ":" + call + ");";
  }
  if (gs.SetProgText(text, "")) {
    gs.Run("7");  // a second run reuses every series, with another parameter
    for (int statement = 0; statement < 4; ++statement) {
      if (const tessaly::Tbian* r = gs.check("r" + std::to_string(statement))) {
        for (int i = 0; i < r->len; ++i) {
          if (!std::isfinite(r->value[i])) std::abort();
        }
      }
    }
  }
  return 0;
}
