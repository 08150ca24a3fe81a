// Formula text is user input: translate it and run it over a small fixed
// bar set. Bytes after a zero byte are the parameter text. Any input must
// translate or fail with a message; the sanitizers catch the rest. Whatever
// a run computes, no series of the window and no named constant holds an
// infinity or a NaN.
// fuzz_formula.dict holds the language's words: run with -dict=fuzz/fuzz_formula.dict.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formula/formulafile.h"
#include "formula/tgs.h"

namespace {

void Feed(tessaly::TGS& gs) {
  constexpr int kBars = 40;
  std::vector<double> date, time, open, high, low, close, vol, amount;
  for (int i = 0; i < kBars; ++i) {
    double c = 10 + 2 * std::sin(i * 0.4) + (i % 3) * 0.1;
    date.push_back(20240101 + i % 28 + (i / 28) * 100);
    time.push_back(930 + i);
    open.push_back(c - 0.1);
    high.push_back(c + 0.3);
    low.push_back(c - 0.4);
    close.push_back(i == 17 ? -10000000.0 : c);
    vol.push_back(100 + i);
    amount.push_back(c * (100 + i));
  }
  const std::pair<const char*, std::vector<double>*> series[] = {
      {"date", &date}, {"time", &time}, {"open", &open}, {"high", &high},
      {"low", &low},   {"close", &close}, {"vol", &vol},  {"amount", &amount}};
  for (const auto& [name, v] : series) gs.AddAll(name, v->data(), kBars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string text = input, params;
  if (size_t zero = input.find('\0'); zero != std::string::npos) {
    text = input.substr(0, zero);
    params = input.substr(zero + 1);
  }
  tessaly::TGS gs;
  Feed(gs);
  if (gs.SetProgText(text, params)) {
    gs.Run(params);  // a second run reuses every result series
    for (const std::string& line : gs.LineName) {
      size_t eq = line.find('='), end = line.find("::");
      if (eq != std::string::npos && end != std::string::npos && end > eq) gs.check(line.substr(eq + 1, end - eq - 1));
    }
    for (size_t k = 0; k < gs.namebian.size(); ++k) {
      const tessaly::Tbian& b = gs.namebian.at(k);
      for (int i = 0; i < b.len; ++i) {
        if (!std::isfinite(b.value[i])) std::abort();
      }
    }
    for (size_t k = 0; k < gs.ls.size(); ++k) {
      // A number text as printf writes an infinity or a NaN.
      std::string v = gs.ls.at(k).value;
      v.erase(0, v.find_first_not_of(" -"));
      if (v == "inf" || v == "nan") std::abort();
    }
  }
  gs.SetQuanStyle(tessaly::TQuanStyle::qsBefore);
  std::vector<std::string> steps;
  gs.Compile(tessaly::FormulaFileSource(text), &steps);
  return 0;
}
