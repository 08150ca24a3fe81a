// The series store of a chart window: construction, the raw-series feed,
// result series and the small accessors the chart reads.
#include <cmath>
#include <string>

#include "base/cformat.h"
#include "base/emptyvalue.h"
#include "base/textcodec.h"
#include "formula/evaluator.h"
#include "formula/funcstr.h"
#include "formula/tgs.h"
#include "formula/turningpoints.h"

namespace tessaly {
namespace {

// Raw feeds accept at most this many bars (the 10 002nd slot is the spare
// that SetValue writes).
constexpr int kMaxBars = Tbian::kCapacity - 1;

// What a feed that would carry a series past kMaxBars leaves in
// FErrorString: the number it names is the real limit, so a user with a
// longer file knows how many bars a window can hold.
std::string TooManyBars() { return "数据长度大于" + std::to_string(kMaxBars) + "溢出!"; }

}  // namespace

TGS::TGS() : mainbian(std::make_shared<SeriesList>()) {}

TGS::TGS(TGS& parent)
    : mainbian(parent.mainbian),
      FComm(true),
      FStockInfo(parent.FStockInfo),
      FDYNAINFO(parent.FDYNAINFO),
      FFINANCE(parent.FFINANCE),
      FIndex(parent.FIndex),
      FQuan(parent.FQuan),
      FHomeDir(parent.FHomeDir),
      StkName(parent.StkName),
      StkLabel(parent.StkLabel),
      ZhouQi(parent.ZhouQi),
      FPrompter(parent.FPrompter),
      referenceDepth_(parent.referenceDepth_ + 1) {
  funcs_.prompter = parent.funcs_.prompter;
}

TGS::~TGS() = default;

Tbian& TGS::Scratch() {
  if (scratch_ == nullptr) scratch_ = std::make_unique<Tbian>();
  return *scratch_;
}

Tbian* TGS::FindSeries(std::string_view lowerName, SeriesList::Entry** entry) {
  if (entry != nullptr) *entry = nullptr;
  if (Tbian* b = mainbian->Find(lowerName)) return b;
  SeriesList::Entry* e = namebian.FindEntry(lowerName);
  if (e == nullptr) return nullptr;
  if (entry != nullptr) *entry = e;
  return e->bian.get();
}

Tbian* TGS::GetBian(std::string_view name) {
  std::string lower = AsciiLower(name);
  Tbian* found = FindSeries(lower, nullptr);
  if (lower == "drawnull") {
    // DRAWNULL always reads as a series of empty values, whatever a formula
    // assigned to that name before.
    int n = getdatalen();
    if (found == nullptr) found = namebian.Add(std::make_unique<Tbian>(lower, n));
    found->SetValue(n, kEmptyValue);
  } else if (lower == "dopen" || lower == "dhigh" || lower == "dlow" || lower == "dclose" || lower == "dvol") {
    // The zigzag line through the turning points of a price series that
    // moves by more than 0.001 %.
    if (Tbian* source = check(std::string_view(lower).substr(1))) {
      if (found == nullptr) found = namebian.Add(std::make_unique<Tbian>(lower, source->len));
      const int n = source->len;
      TurningPointScan(source->value.data(), source->value.data(), n, 0.001, found->value.data());
      InterpolateTurningPoints(found->value.data(), n);
      ClearNonFinite(found->value.data(), n);  // the slope between two huge prices may overflow
      found->len = n;
    }
  }
  return found;
}

Tbian* TGS::AddBian(std::string_view name, int len) {
  std::string lower = AsciiLower(name);
  SeriesList::Entry* e = namebian.FindEntry(lower);
  if (e == nullptr) return namebian.Add(std::make_unique<Tbian>(lower, len));
  // Written by a step from now on, no longer remade by the lookup.
  e->origin = SeriesOrigin::kResult;
  e->bian->len = ClampLen(len);
  return e->bian.get();
}

Tbian* TGS::AddAll(std::string_view name, const double* values, int count) {
  std::string lower = AsciiLower(name);
  Tbian* b = mainbian->Find(lower);
  if (count < 0 || (count > 0 && values == nullptr)) {
    FErrorString = TooManyBars();
    return nullptr;
  }
  // A fed value that is no number (an infinity, a NaN) enters as the empty
  // value, so no formula ever reads one.
  if (b == nullptr && count <= kMaxBars) {
    auto fresh = std::make_unique<Tbian>(lower, 0);
    fresh->SetDouble(values, count);
    ClearNonFinite(fresh->value.data(), count);
    return mainbian->Add(std::move(fresh));
  }
  // An append may not carry the series past the window's capacity either.
  if (b != nullptr && count <= kMaxBars - 1 && b->len + count <= kMaxBars) {
    std::copy(values, values + count, b->value.begin() + b->len);
    ClearNonFinite(b->value.data() + b->len, count);
    b->len += count;
    return b;
  }
  FErrorString = TooManyBars();
  return nullptr;
}

Tbian* TGS::AddOne(std::string_view name, bool append, double v) {
  std::string lower = AsciiLower(name);
  Tbian* b = mainbian->Find(lower);
  if (b == nullptr) b = mainbian->Add(std::make_unique<Tbian>(lower, 0));
  if (b->len >= kMaxBars) {
    FErrorString = TooManyBars();
    return nullptr;
  }
  if (append || b->len == 0) {
    b->value[b->len] = FiniteOrEmpty(v);
    ++b->len;
  } else {
    b->value[b->len - 1] = FiniteOrEmpty(v);
  }
  return b;
}

int TGS::getdatalen() {
  Tbian* c = check("close");
  return c != nullptr ? c->len : 0;
}

double TGS::GetLast(std::string_view name) {
  Tbian* b = check(name);
  if (b == nullptr || b->len <= 0) return kEmptyValue;
  return b->value[b->len - 1];
}

std::string TGS::getlastdate() {
  auto last = [this](const char* name) -> std::string {
    Tbian* b = check(name);
    if (b == nullptr || b->len <= 0) return std::string();
    return CFormat("%.15g", b->value[b->len - 1]);
  };
  return last("date") + "-" + last("time");
}

float TGS::GetBianLast() const {
  if (namebian.empty()) return static_cast<float>(kEmptyValue);
  const Tbian& b = namebian.at(namebian.size() - 1);
  if (b.len <= 0) return static_cast<float>(kEmptyValue);
  return static_cast<float>(b.value[b.len - 1]);
}

bool TGS::GetBianList(std::vector<std::pair<std::string, const Tbian*>>* list) const {
  list->clear();
  for (size_t i = 0; i < namebian.size(); ++i) list->emplace_back(namebian.at(i).name, &namebian.at(i));
  return true;
}

std::unique_ptr<Tbian> TGS::Get(std::string_view formula, std::string_view line) {
  const std::string* text = CatalogueText(formula);
  if (text == nullptr) return nullptr;
  auto companion = std::make_unique<TGS>(*this);
  if (!companion->SetProgText(*text, std::string())) return nullptr;
  std::string lineName(line);
  if (lineName.empty()) lineName = FirstLineName(companion->LineName);
  Tbian* src = companion->check(lineName);
  if (src == nullptr) return nullptr;
  auto out = std::make_unique<Tbian>(AsciiLower(lineName), src->len);
  std::copy(src->value.begin(), src->value.begin() + src->len, out->value.begin());
  return out;
}

void TGS::ClearData() {
  Clear();
  if (!FComm) {
    mainbian->Clear();
  }
  FBB.Clear();
  FStockInfo.reset();
  FDYNAINFO.reset();
  FFINANCE.reset();
  FIndex.reset();
  FQuan.reset();
}

}  // namespace tessaly
