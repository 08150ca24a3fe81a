// "测试公式": the editor's dry run. The text is translated once on a window
// of its own (for the step listing) and loaded into a second, fresh window
// that holds the six sample bars and the sample records, which translates
// and runs it as a chart window would. Neither window outlives the call, so
// no chart ever sees the test.
#include "formula/formulatest.h"

#include <array>
#include <memory>
#include <vector>

#include "formula/barfeed.h"
#include "formula/records.h"
#include "formula/scanner.h"
#include "formula/tgs.h"

namespace tessaly {
namespace {

constexpr const char* kRule = "===============";

// Six trading days, 26 March to 2 April 2013.
struct SampleBars {
  std::array<double, 6> date{20130326, 20130327, 20130328, 20130329, 20130401, 20130402};
  std::array<double, 6> time{930, 930, 930, 930, 930, 930};
  std::array<double, 6> open{22.59, 22.17, 21.0, 20.02, 20.2, 20.38};
  std::array<double, 6> high{22.59, 22.67, 21.0, 20.37, 20.6, 20.9};
  std::array<double, 6> low{22.08, 21.92, 19.94, 19.64, 20.1, 20.19};
  std::array<double, 6> close{22.14, 22.15, 20.02, 20.12, 20.39, 20.44};
  std::array<double, 6> vol{55977300, 38599693, 117504326, 56984842, 38554183, 46305400};
  std::array<double, 6> amount{1248606080, 859815744, 2385878272, 1139477760, 786200256, 952838144};
};

// The quote of 2 April 2013 as the chart's quote record would give it
// (positions as the chart fills them from a quote): previous close, open,
// high, low and last price match the last bar.
std::shared_ptr<const TDYNAINFO> SampleQuote() {
  auto q = std::make_shared<TDYNAINFO>();
  const float last = 20.39f, open = 20.38f, high = 20.9f, low = 20.19f, price = 20.44f;
  q->value[3] = last;
  q->value[4] = open;
  q->value[5] = high;
  q->value[6] = low;
  q->value[7] = price;
  q->value[8] = 463054;  // volume in lots of 100 shares
  q->value[9] = 1200;    // the last deal
  q->value[12] = price - last;
  q->value[13] = (high - low) / low;
  q->value[14] = (price - last) * 100 / last;
  q->value[20] = 20.43f;  // best bid
  q->value[21] = 20.44f;  // best ask
  q->value[22] = 241870;  // outer and inner volume
  q->value[23] = 221184;
  return q;
}

// A mid-sized listed company: 2.8 billion shares, 2.1 billion of them
// tradable, so CAPITAL (position 7 / 100) is 21 million lots and LFS sees
// turnover rates of one to six per cent on the sample volumes.
std::shared_ptr<const TFINANCE> SampleFinance() {
  auto f = std::make_shared<TFINANCE>();
  f->value[0] = 2.8e9f;  // total shares
  f->value[1] = 2.8e9f;  // total capital, read by TOTALCAPITAL
  f->value[5] = 1.2e8f;
  f->value[7] = 2.1e9f;  // tradable shares
  for (int k = 10; k <= 16; ++k) f->value[k] = 1000.0f * static_cast<float>(k);
  f->value[17] = 4.1e9f;
  f->value[18] = f->value[17] / f->value[0];
  for (int k = 19; k <= 31; ++k) f->value[k] = 500.0f * static_cast<float>(k);
  f->value[32] = 0.62f;
  f->value[33] = 0.11f;
  f->value[34] = 0.35f;
  f->value[40] = 20.44f * f->value[7];
  f->value[41] = 20.44f * f->value[0];
  f->value[42] = 20130402;
  return f;
}

std::shared_ptr<const TIndex> SampleIndex() {
  auto x = std::make_shared<TIndex>();
  x->INDEXO = 2227.4f;
  x->INDEXH = 2238.8f;
  x->INDEXL = 2216.0f;
  x->INDEXC = 2234.4f;
  x->INDEXV = 8.5e9f;
  x->INDEXA = 7.6e10f;
  x->INDEXADV = 412;
  x->INDEXDEC = 498;
  return x;
}

// Characters, not bytes: every byte that does not continue a UTF-8 sequence
// starts a character.
int CharacterCount(std::string_view text) {
  int n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The text the translator splits into statement lines, as it is for the
// formula text cut after its first `lines` lines.
std::string StatementLinesOfPrefix(std::string_view text, const std::vector<size_t>& lineEnds, size_t lines) {
  const size_t cut = lines == 0 ? 0 : lineEnds[lines - 1];
  return TGS::StatementLines(GetModalStr(text.substr(0, cut), CommentTable(), kKeepTextAndLiterals));
}

// Whether statement line n (from 1) of s has begun: its first non-blank
// character is there.
bool LineHasBegun(std::string_view s, int n) {
  size_t from = 0;
  for (int k = 1; k < n; ++k) {
    from = s.find('\n', from);
    if (from == std::string_view::npos) return false;
    ++from;
  }
  for (size_t i = from; i < s.size() && s[i] != '\n'; ++i) {
    if (static_cast<unsigned char>(s[i]) > ' ') return true;
  }
  return false;
}

// The line of the formula text (from 0) where statement line n of the
// translator starts. The translator's lines come from comment removal and a
// split at every ";", so there is no direct way back; but a text cut after
// a line break translates into a prefix of the whole text's statement
// lines, and statement line n has begun in the shortest such cut that
// shows its first character.
int SourceLineOf(std::string_view text, int n) {
  std::vector<size_t> lineEnds;  // end of each source line, its break included
  for (size_t p = text.find('\n'); p != std::string_view::npos; p = text.find('\n', p + 1)) lineEnds.push_back(p + 1);
  if (lineEnds.empty() || lineEnds.back() != text.size()) lineEnds.push_back(text.size());
  size_t lo = 1, hi = lineEnds.size();
  if (!LineHasBegun(StatementLinesOfPrefix(text, lineEnds, hi), n)) return static_cast<int>(hi) - 1;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (LineHasBegun(StatementLinesOfPrefix(text, lineEnds, mid), n)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return static_cast<int>(lo) - 1;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out += '\n';
    out += lines[k];
  }
  return out;
}

}  // namespace

bool PrepareTestWindow(TGS& window, const std::string& homeDir) {
  static const SampleBars kBars;
  window.FHomeDir = homeDir;
  window.SetDynainfo(SampleQuote());
  window.SetFinance(SampleFinance());
  window.SetIndex(SampleIndex());
  auto market = std::make_shared<TStockInfoMark>();
  market->FMARK = 1;  // Shanghai
  window.SetStockInfo(std::move(market));
  // Each raw series is fed once: fed a second time, "vol" would be appended
  // to itself and hold twelve bars beside six of everything else.
  return FeedBars(window, ColumnsOf(kBars));
}

FormulaTestResult TestFormula(std::string_view text, const std::string& homeDir) {
  // The listing: the steps as the translator makes them, also those made
  // before a failure.
  std::vector<std::string> listing;
  {
    TGS translator;
    translator.Translate(text, &listing);
  }

  TGS window;
  FormulaTestResult result;
  result.ok = PrepareTestWindow(window, homeDir) && window.SetProgText(std::string(text), "");

  std::vector<std::string> lines;
  if (result.ok) {
    lines.push_back("测试通过! 代码长度:" + std::to_string(CharacterCount(text)) +
                    ",输出线个数:" + std::to_string(window.LineName.size()));
    lines.push_back(kRule);
    lines.insert(lines.end(), listing.begin(), listing.end());
  } else {
    result.error = window.FErrorString;
    if (window.FErrorLine > 0) result.errorLine = SourceLineOf(text, window.FErrorLine);
    lines = std::move(listing);
    lines.push_back(kRule);
    lines.push_back(result.error);
    lines.push_back(kRule);
    lines.push_back("测试错误");
  }
  result.output = JoinLines(lines);
  return result;
}

}  // namespace tessaly
