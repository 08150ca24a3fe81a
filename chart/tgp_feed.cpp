// TGP: bars and records in — the series feed, single candles and ticks,
// clearing, and the instrument records the formulas read.
#include <cmath>

#include "base/binaryio.h"
#include "base/datetime.h"
#include "base/emptyvalue.h"
#include "base/textcodec.h"
#include "chart/tgp.h"
#include "market/periodkey.h"

namespace tessaly {
namespace {

// ParseQuanField reads at most 41 records of 21 bytes each: one byte of mode, a four-byte date and
// four four-byte floats (1 + 4 + 16 = 21).
constexpr size_t kQuanRecords = 41;
constexpr size_t kQuanRecordSize = 21;

// A fixed-width text field: the bytes up to the first zero, blanks at the
// end dropped, read by the system-code-page rule.
std::string FieldText(const std::string& bytes) {
  // With no zero byte, find returns npos and the whole field is kept; only trailing blanks are
  // dropped, not leading ones.
  std::string s = bytes.substr(0, bytes.find('\0'));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return DecodeAnsiFile(s);
}

}  // namespace

// Reading stops after 41 records or when fewer than 21 bytes remain, so a trailing partial record
// is ignored and empty input gives an empty list; for example, 50 bytes give two records and the
// last 8 bytes are skipped.
TStockQuanList ParseQuanField(const std::string& bytes) {
  TStockQuanList list;
  BinaryReader in(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  for (size_t k = 0; k < kQuanRecords && in.remaining() >= kQuanRecordSize; ++k) {
    TStockQuan q;
    q.Mode = in.u8();
    q.date = in.i32();
    q.money = in.f32();
    q.PeiMoney = in.f32();
    q.Number = in.f32();
    q.PeiNumber = in.f32();
    list.push_back(q);
  }
  return list;
}

// Any adjustment is dropped before the new series goes in. A null result from AddAll returns false
// before any formula runs. With repaint, FLeftBar moves to one past the data length and the
// formulas run, but the screen is redrawn only while the FShowFs view is off.
bool TGP::AddALL(const std::string& name, const double* values, int count, bool repaint) {
  K_Main->DropAdjustment();
  if (K_Main->AddAll(name, values, count) == nullptr) return false;
  if (repaint) {
    FLeftBar = GetDataLength() + 1;
    RunFormulas();
    if (!FShowFs) ReDraw();
  }
  return true;
}

bool TGP::AddONE(const std::string& name, bool append, bool repaint, double value) {
  K_Main->DropAdjustment();
  const Tbian* before = K_Main->GetBian(name);
  // This is computed before AddOne, because afterwards the series is no longer empty. A replace on
  // a missing or empty series counts as an append and so also moves FLeftBar.
  const bool appended = append || before == nullptr || before->len == 0;
  if (K_Main->AddOne(name, append, value) == nullptr) return false;
  if (repaint) {
    if (appended) FLeftBar = GetDataLength() + 1;
    RunFormulas();
    if (!FShowFs) ReDraw();
  }
  return true;
}

// A change to FS_Main's data reruns the formulas of both FS_Main and FS_VOL, and the screen is
// redrawn only while the FShowFs view is on.
bool TGP::Fs_AddALL(const std::string& name, const double* values, int count, bool repaint) {
  if (FS_Main->AddAll(name, values, count) == nullptr) return false;
  if (repaint) {
    ReportRun(FS_Main.get(), FS_Main->RunFormula());
    ReportRun(FS_VOL.get(), FS_VOL->RunFormula());
    if (FShowFs) ReDraw();
  }
  return true;
}

bool TGP::Fs_AddONE(const std::string& name, bool append, bool repaint, double value) {
  if (FS_Main->AddOne(name, append, value) == nullptr) return false;
  if (repaint) {
    ReportRun(FS_Main.get(), FS_Main->RunFormula());
    ReportRun(FS_VOL.get(), FS_VOL->RunFormula());
    if (FShowFs) ReDraw();
  }
  return true;
}

// Only the last call passes repaint, so the formulas run and the screen redraws once, after all
// ten series hold the new bar; vol must stay the last call for that.
void TGP::AddCandle(double ndate, double nTime, double open, double high, double low, double close, double vol,
                    double amount, double adv, double dec) {
  AddONE("date", true, false, ndate);
  AddONE("time", true, false, nTime);
  AddONE("high", true, false, high);
  AddONE("low", true, false, low);
  AddONE("open", true, false, open);
  AddONE("close", true, false, close);
  AddONE("Amount", true, false, amount);
  AddONE("advance", true, false, adv);
  AddONE("decline", true, false, dec);
  AddONE("vol", true, true, vol);
}

// Each series' last value is replaced, in K_Main and also in FS_Main, which receives only time,
// close, amount and vol.
void TGP::ReaddCandle(double ndate, double nTime, double open, double high, double low, double close, double vol,
                      double amount, double adv, double dec) {
  AddONE("date", false, false, ndate);
  AddONE("time", false, false, nTime);
  AddONE("high", false, false, high);
  AddONE("low", false, false, low);
  AddONE("open", false, false, open);
  AddONE("close", false, false, close);
  AddONE("Amount", false, false, amount);
  AddONE("advance", false, false, adv);
  AddONE("decline", false, false, dec);
  AddONE("vol", false, true, vol);
  Fs_AddONE("time", false, false, nTime);
  Fs_AddONE("close", false, false, close);
  Fs_AddONE("amount", false, false, amount);
  Fs_AddONE("vol", false, true, vol);
}

void TGP::SMartAddCandle(double ndate, double nTime, double open, double high, double low, double close,
                         double vol, double amount, double adv, double dec) {
  // The last values are read before any AddONE below can change them.
  const double lastDate = K_Main->GetLast("date"), lastTime = K_Main->GetLast("time");
  const double lastHigh = K_Main->GetLast("high"), lastLow = K_Main->GetLast("low");
  std::optional<double> lastKey;
  const bool hasLast = !IsEmptyValue(lastDate);
  if (hasLast) lastKey = PeriodKey(FZhouQi, lastTime, lastDate);
  const std::optional<double> key = PeriodKey(FZhouQi, nTime, ndate);
  // A bar without a key (a damaged stamp) is a period of its own: it never
  // joins the bar before it, and the bar after it never joins it.
  const bool same = hasLast && key && lastKey && *key == *lastKey;
  // A new period is appended under the period key's date and time when there is a key, and under
  // the raw stamp otherwise.
  if (!same) {
    AddONE("date", true, false, key ? DateNumberOf(*key) : ndate);
    AddONE("time", true, false, key ? TimeNumberOf(*key) : nTime);
    AddONE("high", true, false, high);
    AddONE("low", true, false, low);
    AddONE("open", true, false, open);
    AddONE("close", true, false, close);
    AddONE("Amount", true, false, amount);
    AddONE("advance", true, false, adv);
    AddONE("decline", true, false, dec);
    AddONE("vol", true, true, vol);
    return;
  }
  // Same period: open is not rewritten, so the bar keeps its first open. High and low merge with
  // the stored ones (stored high 10.5 and new 10.2 keep 10.5). Close, amount and vol are replaced,
  // not summed, and the raw stamp replaces date and time.
  AddONE("date", false, false, ndate);
  AddONE("time", false, false, nTime);
  AddONE("high", false, false, IsEmptyValue(lastHigh) ? high : std::max(high, lastHigh));
  AddONE("low", false, false, IsEmptyValue(lastLow) ? low : std::min(low, lastLow));
  AddONE("close", false, false, close);
  AddONE("Amount", false, false, amount);
  AddONE("advance", false, false, adv);
  AddONE("decline", false, false, dec);
  AddONE("vol", false, true, vol);
}

// Ticks go only to FS_Main, appended, with one repaint on the last series.
void TGP::AddTick(double close, double amount, double vol, double nTime) {
  Fs_AddONE("time", true, false, nTime);
  Fs_AddONE("close", true, false, close);
  Fs_AddONE("amount", true, false, amount);
  Fs_AddONE("vol", true, true, vol);
}

// The quote, finance and index records are reset to default values, and Quan is released to null;
// each window then lets go of its series and record pointers.
void TGP::ClearData() {
  StockInfo = TStockinfo();
  *DYNAINFO = TDYNAINFO();
  *FINANCE = TFINANCE();
  *Index = TIndex();
  Quan.reset();
  FenBZ = 0;
  FSTKNAME.clear();
  FSTKLABEL.clear();
  FWEEK.clear();
  FLeftBar = 0;
  auto clear = [](ChartWindow& w) {
    w.ClearSeries();
    w.SetStockInfo(nullptr);
    w.SetQuan(nullptr);
    w.Prevclose = kEmptyValue;
    w.CurGS = false;
  };
  clear(*FS_Main);
  clear(*FS_VOL);
  for (auto& w : GS) clear(*w);
  // The first indicator window becomes current; with the price window
  // alone on show, the price window stays current.
  CURGS = std::min(1, FTechWindows - 1);
  MarkCurrent();
  range.OldFScale = FScale;
  ReDraw();
}

void TGP::SetStockInfo(const TStockinfo& record) {
  StockInfo = record;
  // A window that loaded a raw-data file let go of the records; the new
  // instrument's quote, finance and index data reach it again.
  AttachRecords();
  // One fresh mark object is shared by every window.
  auto mark = std::make_shared<TStockInfoMark>();
  mark->FMARK = record.FMARK;
  for (auto& w : GS) w->SetStockInfo(mark);
  FS_Main->SetStockInfo(mark);
  FS_VOL->SetStockInfo(mark);
  SetDynainfo(record.INFO);
  SetFinance(record.Zu);
  SetQuan(ParseQuanField(record.Quan));
  // The name comes from the first 8 bytes of its field and the code from the first 6.
  FSTKNAME = FieldText(record.GP.Name.substr(0, 8));
  FSTKLABEL = FieldText(record.GP.code.substr(0, 6));
  ReDraw();
}

void TGP::SetQuan(const TStockQuanList& list) {
  // All windows share one const list; a later call swaps in a new list instead of changing this
  // one.
  Quan = std::make_shared<const TStockQuanList>(list);
  for (auto& w : GS) w->SetQuan(Quan);
  FS_Main->SetQuan(Quan);
  FS_VOL->SetQuan(Quan);
}

void TGP::SetDynainfo(const TTDX_PKBASE& q) {
  // A zero price skips the whole update, so the previous quote values stay. For example, last 10
  // and price 11 give v[12] = 1 and v[14] = 10.
  if (q.prize == 0) return;
  auto& v = DYNAINFO->value;
  v[3] = q.last;
  v[4] = q.open;
  v[5] = q.highest;
  v[6] = q.lowest;
  v[7] = q.prize;
  v[8] = q.volume;
  v[9] = q.tradeQTY;
  v[12] = q.prize - q.last;
  v[13] = q.lowest != 0 ? (q.highest - q.lowest) / q.lowest : 0;
  v[14] = q.last != 0 ? (q.prize - q.last) * 100 / q.last : 0;
  v[20] = q.buy[0];
  v[21] = q.sell[0];
  v[22] = q.b;
  v[23] = q.s;
}

void TGP::SetFinance(const TStockZu& zu) {
  const auto& z = zu.Zl;
  // z[0] is the divisor of v[18], v[32], v[33] and v[34], so a zero there (or a zero Day2) leaves
  // all finance values as they were. v[10..16] take z[7..13] and v[19..31] take z[15..27].
  if (zu.Day2 == 0 || z[0] == 0) return;
  auto& v = FINANCE->value;
  v[0] = z[0] * 10000;
  v[5] = z[4] * 10000;
  v[7] = zu.LTG * 10000;
  for (int k = 10; k <= 16; ++k) v[k] = z[k - 3] * 1000;
  v[17] = z[14] * 10000;
  v[18] = z[14] * 10000 / z[0];
  for (int k = 19; k <= 31; ++k) v[k] = z[k - 4] * 1000;
  v[32] = z[27] * 1000 / z[0];
  // An empty last field (months of the report) would divide by zero.
  v[33] = z[29] != 0 ? z[15] / z[0] / 10 / z[29] * 12 : 0;
  v[34] = z[19] * 1000 / z[0];
  // This reads StockInfo's price, which SetStockInfo assigns before it calls SetFinance.
  v[40] = StockInfo.INFO.prize * v[7];
  v[41] = StockInfo.INFO.prize * v[0];
  v[42] = static_cast<float>(zu.Day2);
}

}  // namespace tessaly
