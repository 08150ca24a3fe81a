// tessaly-cli formula: runs a formula over the bars of one period of a
// quote file, as the chart would after a sequential start revealing rows
// 0..ROW, and prints every output line per bar.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cformat.h"
#include "base/emptyvalue.h"
#include "base/prompter.h"
#include "formula/barfeed.h"
#include "formula/funcstr.h"
#include "formula/tgs.h"
#include "market/showbars.h"
#include "market/tstock.h"
#include "market/weekstyle.h"
#include "tools/cli/command.h"
#include "tools/cli/quoteload.h"

namespace tessaly::cli {
namespace {

std::string Number(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Whether a bar holds a value to print. The engine keeps every series finite
// or empty; the writers check again so that neither output can ever carry
// "inf" or "nan" (no JSON number, no CSV figure a script can read).
bool Printable(double v) { return std::isfinite(v) && !IsEmptyValue(v); }

// The parameter text is a list of whole numbers (an empty item keeps the
// formula's own value, as 0 does). Anything else would silently become 0.
bool CheckParams(const std::string& params, std::string* error) {
  size_t start = 0;
  while (start <= params.size()) {
    size_t end = params.find(',', start);
    if (end == std::string::npos) end = params.size();
    const std::string item = params.substr(start, end - start);
    double v = 0;
    if (item.find_first_not_of(" \t") != std::string::npos &&
        (!ParseNumber(item, &v) || v != std::trunc(v) || v < INT_MIN || v > INT_MAX)) {
      *error = "--params needs whole numbers from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) +
               " separated by ',', not '" + item + "'";
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += CFormat("\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  return out + "\"";
}

struct OutputLine {
  std::string name;
  std::vector<double> values;  // kEmptyValue = no value
};

// The series of each "syline=" entry: the named series, else a constant
// drawn on every bar, else nothing.
std::vector<OutputLine> CollectLines(TGS& gs, int n) {
  std::vector<OutputLine> lines;
  for (const std::string& entry : gs.LineName) {
    if (entry.rfind("syline=", 0) != 0) continue;
    size_t end = entry.find("::");
    OutputLine line{entry.substr(7, end == std::string::npos ? std::string::npos : end - 7), {}};
    line.values.assign(static_cast<size_t>(n), kEmptyValue);
    if (const Tbian* s = gs.check(line.name)) {
      for (int i = 0; i < n && i < s->len; ++i) line.values[static_cast<size_t>(i)] = s->value[i];
    } else if (double v; gs.teststr(line.name, &v)) {
      line.values.assign(static_cast<size_t>(n), v);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

int Formula(const std::vector<std::string>& args) {
  Options o;
  if (!o.parse(args, {"file", "period", "text", "formula-file", "catalog", "params", "upto", "format"})) {
    return Fail(o.error());
  }
  const char* usage =
      "usage: formula --file QUOTES --period P (--text T | --formula-file F | --catalog NAME) "
      "[--params 12,26,9] [--upto ROW] [--format csv|json]";
  int sources = o.has("text") + o.has("formula-file") + o.has("catalog");
  if (!o.has("file") || !o.has("period") || sources != 1) return Fail(usage);
  const std::string format = o.get("format", "csv");
  if (format != "csv" && format != "json") return Fail("--format is csv or json");
  const auto period = ParseWeekStyle(o.get("period"));
  if (!period) return Fail("unknown period '" + o.get("period") + "'");
  // The loader reads --upto again; checked here so that a value no int
  // holds is refused before anything converts it.
  int64_t upto = 0;
  if (!o.integer("upto", -1, 0, INT32_MAX, &upto)) return Fail(o.error());
  if (std::string error; !CheckParams(o.get("params"), &error)) return Fail(error);

  Tstock stock;
  StderrPrompter prompter;
  stock.prompter = &prompter;
  if (int rc = LoadRevealed(o, &stock)) return rc;
  ShownBars bars;
  if (!ShowBars(stock, *period, 1, &bars)) {
    return Fail(std::string("no bars for ") + WeekStyleText(*period) + " (tables exist for 1分钟 .. 月线)");
  }

  TGS gs;
  const int n = static_cast<int>(bars.size());
  if (!FeedBars(gs, ColumnsOf(bars))) {
    return Fail(gs.FErrorString + " (" + std::to_string(n) + " bars of " + WeekStyleText(*period) + ")");
  }
  gs.ZhouQi = static_cast<uint8_t>(Ord(*period));

  const std::string params = o.get("params");
  bool loaded;
  if (o.has("formula-file")) {
    loaded = gs.loadprogram(o.get("formula-file"), params);
  } else {
    std::string text = o.get("text");
    if (o.has("catalog")) {
      const std::string* found = CatalogueText(o.get("catalog"));
      if (found == nullptr) return Fail("不存在函数:" + o.get("catalog") + " !");
      text = *found;
      gs.FFileName = o.get("catalog") + ".Wfc";
    }
    loaded = gs.SetProgText(text, params);
  }
  // Loading ran the program once, before the window was named; it runs again
  // the way the chart does once it has named the window.
  const std::string code = std::filesystem::path(stock.fileName).stem().string();
  if ((!loaded && gs.pg1.empty()) || !RunOverBars(gs, WindowTitle{code, code, WeekStyleText(*period)}, params)) {
    std::fprintf(stderr, "%s\n", gs.FErrorString.c_str());
    return 1;
  }

  std::vector<OutputLine> lines = CollectLines(gs, n);
  auto cell = [](double v) { return Printable(v) ? Number(v) : std::string(); };
  if (format == "csv") {
    std::string header = "date,time";
    for (const auto& line : lines) header += "," + line.name;
    std::printf("%s\n", header.c_str());
    for (int i = 0; i < n; ++i) {
      std::string row = cell(bars.date[i]) + "," + cell(bars.time[i]);
      for (const auto& line : lines) row += "," + cell(line.values[static_cast<size_t>(i)]);
      std::printf("%s\n", row.c_str());
    }
    return 0;
  }
  auto array = [&](const std::vector<double>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += ',';
      out += Printable(values[i]) ? Number(values[i]) : "null";
    }
    return out + "]";
  };
  std::printf("{\n  \"date\": %s,\n  \"time\": %s", array(bars.date).c_str(), array(bars.time).c_str());
  for (const auto& line : lines) std::printf(",\n  %s: %s", JsonText(line.name).c_str(), array(line.values).c_str());
  std::string drawings = "[";
  for (const std::string& entry : gs.LineName) {
    if (entry.rfind("syline=", 0) == 0) continue;
    if (drawings.size() > 1) drawings += ", ";
    drawings += JsonText(entry);
  }
  std::printf(",\n  \"drawings\": %s\n}\n", (drawings + "]").c_str());
  return 0;
}

Registrar reg("formula",
              "formula --file QUOTES --period P (--text T | --formula-file F | --catalog NAME) [--params 12,26,9] "
              "[--upto ROW] [--format csv|json]   formula output lines per bar",
              Formula);

}  // namespace
}  // namespace tessaly::cli
