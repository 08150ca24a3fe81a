// The series lookup (check) and the constant lookup (teststr).
//
// check resolves a name used in a formula, in this order: the store
// (mainbian, then namebian), built-ins used without arguments, the short
// price aliases, price names on close-only data, series derived from the
// date and time, formula references FORMULA.LINE and named constants.
// Derived and constant series are kept in namebian but always describe the
// current data: a lookup remakes one whose data length or constant changed.
#include <cmath>

#include "base/cformat.h"
#include "base/datetime.h"
#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/textcodec.h"
#include "formula/evaluator.h"
#include "formula/funcstr.h"
#include "formula/marketindex.h"
#include "formula/tgs.h"

namespace tessaly {
namespace {

bool IsArgumentlessBuiltin(std::string_view name) {
  return name == "lfs" || name == "barstatus" || name == "currbarscount" || name == "totalbarscount" ||
         name == "islastbar";
}

std::string_view Alias(std::string_view name) {
  if (name == "h") return "high";
  if (name == "l") return "low";
  if (name == "o") return "open";
  if (name == "c") return "close";
  if (name == "v") return "vol";
  return name;
}

bool IsTimeDerived(std::string_view name) { return name == "hour" || name == "minute" || name == "fromopen"; }
bool IsDateDerived(std::string_view name) {
  return name == "datetoday" || name == "year" || name == "month" || name == "day" || name == "week";
}

// The value of a derived series at one bar. Dates that are no calendar
// date give the empty value rather than a made-up day.
double DerivedValue(std::string_view name, double source) {
  double t = std::trunc(source);
  if (!(std::fabs(t) < 1e9)) return kEmptyValue;
  long long v = static_cast<long long>(t);
  if (name == "hour") return static_cast<double>(v / 100);
  if (name == "minute") return static_cast<double>(v % 100);
  if (name == "fromopen") return static_cast<double>((v / 100) * 60 + v % 100 - 570);
  int year = static_cast<int>(v / 10000), month = static_cast<int>(v % 10000 / 100), day = static_cast<int>(v % 100);
  if (name == "year") return year;
  if (name == "month") return month;
  if (name == "day") return day;
  if (!IsValidDate(year, month, day)) return kEmptyValue;
  int64_t serial = SerialDay(year, month, day);
  if (name == "week") return static_cast<double>(IsoWeekday(serial) % 7 + 1);  // 1 = Sunday
  return static_cast<double>(serial - SerialDay(1990, 12, 19));               // datetoday
}

}  // namespace

Tbian* TGS::Derived(const std::string& name) {
  Tbian* source = FindSeries(IsTimeDerived(name) ? "time" : "date", nullptr);
  if (source == nullptr) return nullptr;
  Tbian* out = namebian.Find(name);
  if (out == nullptr) out = namebian.Add(std::make_unique<Tbian>(name, 0), SeriesOrigin::kDateTime);
  out->len = source->len;
  for (int i = 0; i < source->len; ++i) out->value[i] = DerivedValue(name, source->value[i]);
  return out;
}

Tbian* TGS::ConstantSeries(const std::string& name, const std::string& valueText, Tbian* existing) {
  Tbian* date = FindSeries("date", nullptr);
  if (date == nullptr) return nullptr;
  double v = 0;
  ParseNumber(valueText, &v);
  Tbian* out = existing != nullptr ? existing : namebian.Find(name);
  if (out == nullptr) out = namebian.Add(std::make_unique<Tbian>(name, 0), SeriesOrigin::kConstant);
  if (out->len != date->len || (out->len > 0 && out->value[0] != v)) {
    out->len = date->len;
    std::fill(out->value.begin(), out->value.begin() + out->len, v);
  }
  return out;
}

Tbian* TGS::Reference(const std::string& quoteFree) {
  size_t dot = quoteFree.find('.');
  std::string formula = quoteFree.substr(0, dot);
  std::string line = quoteFree.substr(dot + 1);
  const std::string* text = CatalogueText(formula);
  if (text == nullptr || referenceDepth_ >= kMaxReferenceDepth) return nullptr;
  auto companion = std::make_unique<TGS>(*this);
  if (!companion->SetProgText(*text, std::string())) return nullptr;
  if (line.empty()) line = FirstLineName(companion->LineName);
  Tbian* src = companion->check(line);
  if (src == nullptr) return nullptr;
  Tbian* out = FBB.Find(quoteFree);
  if (out == nullptr) out = FBB.Add(std::make_unique<Tbian>(quoteFree, 0));
  out->len = src->len;
  std::copy(src->value.begin(), src->value.begin() + src->len, out->value.begin());
  return out;
}

void TGS::LoadIndexSeries() {
  const int n = getdatalen();
  MarketIndexSeries index;
  const std::string path = ResolvePath(FHomeDir.empty() ? "." : FHomeDir, MarketIndexFileName(StkLabel)).string();
  if (!LoadMarketIndex(path, n, &index)) return;  // the series stay undefined
  for (size_t k = 0; k < index.values.size(); ++k) {
    // Into this window's own store: a companion never writes to the raw
    // series it shares with its parent.
    Tbian* b = AddBian(MarketIndexSeries::kNames[k], n);
    if (b != nullptr) {
      b->SetDouble(index.values[k].data(), n);
      ClearNonFinite(b->value.data(), n);  // the volume is a float of the file
    }
  }
}

Tbian* TGS::check(std::string_view rawName) {
  std::string name = AsciiLower(rawName);
  // The market-index series are read afresh on every lookup of one of them,
  // so they always match the window's current bars.
  if (name.rfind("index", 0) == 0) LoadIndexSeries();
  if (name == "drawnull" || name == "dopen" || name == "dhigh" || name == "dlow" || name == "dclose" ||
      name == "dvol")
    return GetBian(name);
  SeriesList::Entry* entry = nullptr;
  if (Tbian* b = FindSeries(name, &entry)) {
    if (entry != nullptr && entry->origin == SeriesOrigin::kDateTime) {
      Tbian* source = FindSeries(IsTimeDerived(name) ? "time" : "date", nullptr);
      if (source != nullptr && source->len != b->len) return Derived(name);
    } else if (entry != nullptr && entry->origin == SeriesOrigin::kConstant) {
      if (const std::string* v = ls.Find(name)) return ConstantSeries(name, *v, b);
    }
    return b;
  }

  if (IsArgumentlessBuiltin(name)) {
    if (TFuncHandler fn = funcs_.getfunc(name)) {
      std::string result = name + "_1";
      std::string func = name;
      TArgList args{};
      CallBuiltin(fn, result, func, args);
      if (Tbian* b = GetBian(name + "_1")) return b;
    }
  }

  std::string_view key = Alias(name);
  if (key != name) {
    if (Tbian* b = GetBian(key)) return b;
  }
  if (key == "high" || key == "low" || key == "open") return GetBian("close");
  if (IsTimeDerived(key) || IsDateDerived(key)) return Derived(std::string(key));

  std::string quoteFree;
  quoteFree.reserve(name.size());
  for (char c : name) {
    if (c != '"') quoteFree += c;
  }
  Tbian* reference = nullptr;
  if (quoteFree.find('.') != std::string::npos) reference = Reference(quoteFree);
  if (const std::string* v = ls.Find(quoteFree)) {
    SeriesList::Entry* existing = namebian.FindEntry(quoteFree);
    return ConstantSeries(quoteFree, *v, existing != nullptr ? existing->bian.get() : nullptr);
  }
  return reference;
}

bool TGS::teststr(std::string_view rawText, double* value) {
  if (rawText.empty()) return false;
  std::string text = AsciiLower(rawText);
  if (text == "setcode") {
    if (FStockInfo == nullptr) return false;
    *value = FStockInfo->FMARK;
    return true;
  }
  // The host's records are outside bytes: a figure that is no number reads
  // as the empty value.
  if (FFINANCE != nullptr && text == "capital") {
    *value = FiniteOrEmpty(FFINANCE->value[7] / 100.0);
    return true;
  }
  if (FFINANCE != nullptr && text == "totalcapital") {
    *value = FiniteOrEmpty(FFINANCE->value[1] / 100.0);
    return true;
  }
  if (FIndex != nullptr && (text == "advance" || text == "decline")) {
    if (check(text) != nullptr) return false;
    *value = FiniteOrEmpty(text == "advance" ? FIndex->INDEXADV : FIndex->INDEXDEC);
    return true;
  }
  if (text == "fromopen") {
    *value = 240;
    return true;
  }
  if (text == "period") {
    *value = ZhouQi;
    return true;
  }
  const std::string* constant = ls.Find(text);
  return ParseNumber(constant != nullptr ? std::string_view(*constant) : rawText, value);
}

}  // namespace tessaly
