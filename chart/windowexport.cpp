#include "chart/windowexport.h"

#include <string_view>
#include <vector>

#include "base/cformat.h"
#include "base/emptyvalue.h"
#include "base/programfolder.h"
#include "base/textcodec.h"
#include "chart/chartwindow.h"
#include "formula/tgs.h"

namespace tessaly {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The columns of one export: the raw series, then the computed ones.
struct Columns {
  std::vector<const Tbian*> raw, computed;
};

Columns ColumnsOf(TGS& w, bool withTemporaries) {
  Columns c;
  const SeriesList& raw = w.MainBian();
  const SeriesList& computed = w.NameBian();
  c.raw.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) c.raw.push_back(&raw.at(i));
  for (size_t i = 0; i < computed.size(); ++i) {
    const Tbian& b = computed.at(i);
    if (!withTemporaries && !b.name.empty() && b.name[0] == '@') continue;
    c.computed.push_back(&b);
  }
  return c;
}

// Element i of b, the empty value past its end.
double At(const Tbian& b, int i) { return i < b.len ? b.value[static_cast<size_t>(i)] : kEmptyValue; }

std::string Ansi(std::string_view utf8) { return Utf8ToGb18030(utf8); }

}  // namespace

std::string WindowReportText(TGS& w) {
  const int n = w.getdatalen();
  const Columns c = ColumnsOf(w, true);

  std::string header = CFormat("%-4s|", Ansi("序号").c_str());
  for (const Tbian* b : c.raw) header += CFormat("%20s|", Ansi(b->name).c_str());
  for (const Tbian* b : c.computed) header += CFormat("%20s|", Ansi(b->name).c_str());

  std::string out;
  // A row holds 7 + 21 bytes per column for numbers of ordinary size.
  out.reserve(header.size() * 2 + static_cast<size_t>(n) * (9 + 21 * (c.raw.size() + c.computed.size())));
  for (const std::string& line : w.pg1) {
    out += Ansi(line);
    out += kLineEnd;
  }
  out.append(header.size(), '-');
  out += kLineEnd;
  out += header;
  out += kLineEnd;
  static const std::string kBlankCell = std::string(20, ' ') + "|";
  for (int i = 0; i < n; ++i) {
    out += CFormat("%-6d|", i + 1);
    for (const Tbian* b : c.raw) out += CFormat("%20.6f|", At(*b, i));
    for (const Tbian* b : c.computed) {
      const double v = At(*b, i);
      if (IsEmptyValue(v)) {
        out += kBlankCell;
      } else {
        out += CFormat("%20.6f|", v);
      }
    }
    out += kLineEnd;
  }
  return out;
}

std::string WindowTableText(TGS& w, bool all) {
  const int n = w.getdatalen();
  const Columns c = ColumnsOf(w, all);
  static const std::string kBlankCell = "        ,";

  std::string out;
  out.reserve(static_cast<size_t>(n + 1) * (8 + 10 * (c.raw.size() + c.computed.size())));
  out += CFormat("%-8s,", Ansi("序号").c_str());
  for (const Tbian* b : c.raw) out += CFormat("%-8s,", Ansi(b->name).c_str());
  for (const Tbian* b : c.computed) out += CFormat("%-8s,", Ansi(b->name).c_str());
  out += kLineEnd;
  for (int i = 0; i < n; ++i) {
    out += CFormat("%d,", i + 1);
    for (const Tbian* b : c.raw) {
      const double v = At(*b, i);
      if (IsEmptyValue(v)) {
        out += kBlankCell;
      } else {
        out += CFormat("%.3f,", v);
      }
    }
    for (const Tbian* b : c.computed) {
      const double v = At(*b, i);
      if (IsEmptyValue(v)) {
        out += kBlankCell;
      } else {
        out += CFormat("%-8.3f,", v);
      }
    }
    out += kLineEnd;
  }
  return out;
}

// ---- the window's operations ------------------------------------------------

bool ChartWindow::SaveToFile(const std::string& file, std::string* error) {
  return WriteWholeFileAtomic(file, WindowReportText(*this), error);
}

bool ChartWindow::SaveToExcel(const std::string& file, bool all, std::string* error) {
  return WriteWholeFileAtomic(file, WindowTableText(*this, all), error);
}

}  // namespace tessaly
