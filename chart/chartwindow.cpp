#include "chart/chartwindow.h"

#include "base/textcodec.h"

namespace tessaly {
namespace {

constexpr const char* kAdjustedPrices[] = {"high", "low", "close", "open"};

}  // namespace

void ChartWindow::DropAdjustment() {
  if (namebian.Find("q_close") == nullptr) return;
  if (!FComm) {
    for (const char* price : kAdjustedPrices) {
      Tbian* saved = namebian.Find(std::string("q_") + price);
      Tbian* raw = mainbian->Find(price);
      if (saved == nullptr || raw == nullptr) continue;
      int n = std::min(saved->len, raw->len);
      std::copy(saved->value.begin(), saved->value.begin() + n, raw->value.begin());
    }
  }
  // The saved copies cannot be taken out one by one; the results go with
  // them and are remade by the next run.
  namebian.Clear();
}

void ChartWindow::ClearSeries() {
  if (namebian.Find("q_close") != nullptr) namebian.Clear();
  if (!FComm) mainbian->Clear();
  FBB.Clear();
  LineName.clear();
}

std::string ChartWindow::ParamText() const {
  std::string text;
  for (int slot = 0; slot < 40; ++slot) {
    if (ParamStr[slot].Name.empty()) break;
    text += std::to_string(ParamStr[slot].val1) + ",";
  }
  return text;
}

std::string ChartWindow::TechNameUpper() const { return AsciiUpper(Ftechname); }

}  // namespace tessaly
