#include "chart/windowexport.h"

#include <charconv>
#include <string_view>
#include <vector>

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

// Appends text padded with blanks to |width| characters: on the left for a
// positive width, on the right for a negative one (printf's "%*s", "%-*s").
void AppendPadded(std::string& out, std::string_view text, int width) {
  const size_t w = static_cast<size_t>(width < 0 ? -width : width);
  const size_t pad = text.size() < w ? w - text.size() : 0;
  if (width > 0) out.append(pad, ' ');
  out += text;
  if (width < 0) out.append(pad, ' ');
}

// printf's "%<width>.<precision>f" of v. to_chars with a precision is
// defined as printf in the "C" locale, and it is several times faster; the
// table of 10 001 bars has hundreds of thousands of cells.
void AppendFixed(std::string& out, double v, int precision, int width) {
  char buf[400];  // the longest double in fixed notation with 6 decimals
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
  AppendPadded(out, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), width);
}

void AppendInt(std::string& out, int v, int width) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  AppendPadded(out, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), width);
}

}  // namespace

std::string WindowReportText(TGS& w) {
  const int n = w.getdatalen();
  const Columns c = ColumnsOf(w, true);

  std::string header;
  AppendPadded(header, Ansi("序号"), -4);  // "%-4s|"
  header += '|';
  for (const Tbian* b : c.raw) {
    AppendPadded(header, Ansi(b->name), 20);  // "%20s|"
    header += '|';
  }
  for (const Tbian* b : c.computed) {
    AppendPadded(header, Ansi(b->name), 20);
    header += '|';
  }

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
    AppendInt(out, i + 1, -6);  // "%-6d|"
    out += '|';
    for (const Tbian* b : c.raw) {
      AppendFixed(out, At(*b, i), 6, 20);  // "%20.6f|"
      out += '|';
    }
    for (const Tbian* b : c.computed) {
      const double v = At(*b, i);
      if (IsEmptyValue(v)) {
        out += kBlankCell;
      } else {
        AppendFixed(out, v, 6, 20);
        out += '|';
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
  AppendPadded(out, Ansi("序号"), -8);  // "%-8s,"
  out += ',';
  for (const Tbian* b : c.raw) {
    AppendPadded(out, Ansi(b->name), -8);
    out += ',';
  }
  for (const Tbian* b : c.computed) {
    AppendPadded(out, Ansi(b->name), -8);
    out += ',';
  }
  out += kLineEnd;
  for (int i = 0; i < n; ++i) {
    AppendInt(out, i + 1, 0);  // "%d,"
    out += ',';
    for (const Tbian* b : c.raw) {
      const double v = At(*b, i);
      if (IsEmptyValue(v)) {
        out += kBlankCell;
      } else {
        AppendFixed(out, v, 3, 0);  // "%.3f,"
        out += ',';
      }
    }
    for (const Tbian* b : c.computed) {
      const double v = At(*b, i);
      if (IsEmptyValue(v)) {
        out += kBlankCell;
      } else {
        AppendFixed(out, v, 3, -8);  // "%-8.3f,"
        out += ',';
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
