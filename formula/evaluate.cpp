// The evaluator: runs the translated program over all bars, one step at a
// time, each step computing its whole series before the next one starts.
//
// A run rebuilds LineName, ls, parameter slots 0...39 and the header values
// and overwrites result series in place; the first failing step ends it,
// leaving the results and LineName entries of the steps before it.
#include <cmath>
#include <limits>

#include "base/cformat.h"
#include "base/textcodec.h"
#include "formula/evaluator.h"
#include "formula/floatwatch.h"
#include "formula/funcstr.h"
#include "formula/tgs.h"

namespace tessaly {
namespace {

constexpr size_t kMaxStepText = 1000;

const char* const kColourCycle[] = {"colorwhite", "coloryellow", "colormagenta",
                                    "colorgreen", "colorgray",   "colorblue"};

size_t AttributeStart(std::string_view s) {
  size_t start = std::string_view::npos;
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == ')') break;
    if (s[i] == ',') start = i;
  }
  return start;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  bool literal = false;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\'') literal = !literal;
    if (i < text.size() && (literal || text[i] != ',')) continue;
    out.emplace_back(text.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

std::string FirstLineName(const std::vector<std::string>& lineName) {
  if (lineName.empty()) return std::string();
  const std::string& e = lineName.front();
  size_t eq = e.find('=');
  if (eq == std::string::npos) return std::string();
  size_t end = e.find("::", eq + 1);
  return e.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
}

int IntegerOf(std::string_view text) {
  double v = 0;
  if (!ParseNumber(text, &v) || std::isnan(v)) return 0;
  v = std::trunc(v);
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// step -> [name (":=" | ":")] rest ["," attributes]
ParsedStep ParseStep(const std::string& step, int index) {
  ParsedStep p;
  p.source = step;
  std::string s = AsciiLower(TrimBlanks(step));
  if (s.empty() || s[0] == '#' || s[0] == '*' || s[0] == '{') return p;
  std::string rest;
  if (size_t sep = s.find(":="); sep != std::string::npos) {
    p.name = s.substr(0, sep);
    rest = s.substr(sep + 2);
  } else if (size_t colon = s.find(':'); colon != std::string::npos && s.find('\'') > colon) {
    p.name = s.substr(0, colon);
    p.output = true;
    rest = s.substr(colon + 1);
  } else {
    rest = s;
  }
  if (rest.size() > kMaxStepText) rest.resize(kMaxStepText);
  if (size_t a = AttributeStart(rest); a != std::string::npos) {
    p.attributes = rest.substr(a + 1, kMaxStepText);
    rest.resize(a);
  }
  p.rest = rest;
  p.anonymousName = "@TT_" + std::to_string(index);
  if (p.name == "techtitle") {
    p.kind = ParsedStep::Kind::kTitle;
  } else if (p.name == "drawk") {
    p.kind = ParsedStep::Kind::kDrawK;
  } else if (p.name == "techname") {
    p.kind = ParsedStep::Kind::kName;
  } else if (size_t open = rest.find('('), close = rest.rfind(')');
             open != std::string::npos && close != std::string::npos && open < close) {
    p.kind = ParsedStep::Kind::kCall;
    p.funcName = rest.substr(0, open);
    p.argText = rest.substr(open + 1, close - open - 1);
    p.args = SplitArguments(p.argText);
  } else {
    p.kind = ParsedStep::Kind::kPlain;
  }
  return p;
}

bool TGS::Run(const std::string& params) {
  const int n = getdatalen();
  if (pg1.empty() || n == 0) {
    FErrorString = "公式长度为零或原始数据为零!";
    return false;
  }
  LineName.clear();
  ls.Clear();
  std::vector<std::string> items = SplitArguments(params);
  // The parameter text reaches slots 0...39. The slots beyond are freed as
  // well, so that a formula with more parameters runs the same every time.
  for (int slot = 0; slot < kParamSlots; ++slot) {
    ParamStr[slot].Name.clear();
    ParamStr[slot].val1 = slot < 40 && slot < static_cast<int>(items.size()) ? IntegerOf(TrimBlanks(items[slot])) : 0;
  }
  if (QuanStyle != TQuanStyle::qsNone && !ShowFs && namebian.Find("q_close") == nullptr) ApplyQuan(QuanStyle);
  FErrorString.clear();

  // Split up once; a step changed from outside since is split up again.
  if (!parsedValid_ || parsed_.size() != pg1.size()) {
    parsed_.clear();
    parsed_.reserve(pg1.size());
    for (size_t i = 0; i < pg1.size(); ++i) parsed_.push_back(ParseStep(pg1[i], static_cast<int>(i)));
    parsedValid_ = true;
  }
  for (size_t i = 0; i < pg1.size(); ++i) {
    if (parsed_[i].source != pg1[i]) parsed_[i] = ParseStep(pg1[i], static_cast<int>(i));
  }

  size_t colour = 0;
  auto withColour = [&](const std::string& attributes) {
    runAttributes_.clear();
    if (attributes.find("color") == std::string::npos) {
      runAttributes_ += kColourCycle[colour];
      runAttributes_ += ',';
      colour = (colour + 1) % std::size(kColourCycle);
    }
    runAttributes_ += attributes;
  };

  for (size_t i = 0; i < parsed_.size(); ++i) {
    const ParsedStep& step = parsed_[i];
    bool ok = true;
    switch (step.kind) {
      case ParsedStep::Kind::kSkip:
        continue;
      case ParsedStep::Kind::kTitle:
        Ftechtitle = step.rest;
        continue;
      case ParsedStep::Kind::kDrawK:
        showk = step.rest == "true" ? 1 : 0;
        continue;
      case ParsedStep::Kind::kName:
        Ftechname = step.rest;
        continue;
      default:
        break;
    }
    if (step.output && !step.name.empty()) {
      withColour(step.attributes);
      LineName.push_back("syline=" + step.name + "::" + runAttributes_);
    } else {
      runAttributes_ = step.attributes;
    }

    if (step.kind == ParsedStep::Kind::kCall) {
      TFuncHandler fn = funcs_.getfunc(step.funcName);
      if (fn == nullptr) {
        int r = RunReference(step);
        if (r < 0) return false;
        ok = r > 0;
      } else if (step.args.size() > static_cast<size_t>(kMaxCallArgs)) {
        FErrorString = "函数:" + step.funcName + " 参数个数超过" + std::to_string(kMaxCallArgs) + "个!";
        ok = false;
      } else {
        size_t k = step.args.size();
        for (size_t j = 0; j < k; ++j) runArgs_[j] = step.args[j];
        runArgs_[k] = "::" + runAttributes_;
        for (size_t j = k + 1; j < runArgs_.size(); ++j) runArgs_[j].clear();
        runResult_ = step.name;
        if (fn != &DrawingRecorder && runResult_.empty()) {
          runResult_ = step.anonymousName;
          LineName.push_back("syline=" + runResult_ + "::" + runAttributes_);
        }
        runFunc_ = step.funcName;
        ok = CallBuiltin(fn, runResult_, runFunc_, runArgs_);
      }
    } else if (step.name.empty()) {
      double v;
      if (teststr(step.rest, &v)) {
        withColour(step.attributes);
        LineName.push_back("syline=" + step.rest + "::" + runAttributes_);
      }
    } else if (Tbian* src = check(step.rest)) {
      Tbian* dst = AddBian(step.name, src->len);
      if (dst != src) std::copy(src->value.begin(), src->value.begin() + src->len, dst->value.begin());
    } else if (double v; teststr(step.rest, &v)) {
      ls.Set(step.name, CFormat("%f", v));
    } else {
      ok = false;
    }

    if (!ok) {
      FErrorString += "\n" + StkName + ":" + FFileName + "\n" + "第" + std::to_string(i + 1) + "行发现错误:" + pg1[i];
      return false;
    }
  }
  return true;
}

// Calls a built-in and finishes its result: a bar whose value left the
// real numbers (an overflow, a division by 0, a root of a negative number,
// inf - inf) holds the empty value, whichever built-in made it. Everything
// a built-in reads is already finite or empty (see tgs.h), so the result
// is scanned only after a call whose arithmetic raised a flag (FloatWatch):
// a step pays for reading the flags, not for a pass over its bars. A
// recursion that reads its own previous bar (EMA, SMA, DMA, ...) applies
// the rule bar by bar itself, since an empty bar restarts it.
bool TGS::CallBuiltin(TFuncHandler fn, std::string& result, std::string& func, TArgList& args) {
  FloatWatch watch;
  const bool ok = fn(*this, result, func, args);
  if (watch.LeftTheReals() && !result.empty()) {
    if (Tbian* b = namebian.Find(AsciiLower(result))) ClearNonFinite(b->value.data(), b->len);
  }
  return ok;
}

// A call of a name without a handler: the output line of a built-in
// catalogue formula, run in a companion window with the call's constant
// arguments as its parameters. 1 = done, 0 = the step fails, -1 = the run
// ends at once.
int TGS::RunReference(const ParsedStep& step) {
  std::string name;
  for (char c : step.funcName) {
    if (c != '"') name += c;
  }
  size_t dot = name.find('.');
  std::string formula = name.substr(0, dot);
  std::string line = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (step.args.size() > static_cast<size_t>(kMaxReferenceArgs)) {
    FErrorString = "函数:" + formula + " 参数个数超过" + std::to_string(kMaxReferenceArgs) + "个!";
    return 0;
  }
  std::string params;
  for (const std::string& arg : step.args) {
    double v;
    if (!teststr(arg, &v)) {
      FErrorString = formula + "(" + step.argText + ")" + "中的变量未定义!";
      return -1;
    }
    params += CFormat("%.0f", v) + ",";
  }
  const std::string* text = CatalogueText(formula);
  if (text == nullptr) {
    FErrorString = "不存在函数:" + formula + " !";
    return 0;
  }
  if (referenceDepth_ >= kMaxReferenceDepth) {
    FErrorString = "公式引用嵌套超过" + std::to_string(kMaxReferenceDepth) + "层:" + formula + " !";
    return 0;
  }
  auto companion = std::make_unique<TGS>(*this);
  if (!companion->SetProgText(*text, params)) {
    FErrorString = companion->FErrorString;
    return 0;
  }
  if (line.empty()) line = FirstLineName(companion->LineName);
  Tbian* src = companion->check(line);
  if (src == nullptr) return 0;
  if (!step.name.empty()) {
    Tbian* dst = AddBian(step.name, src->len);
    std::copy(src->value.begin(), src->value.begin() + src->len, dst->value.begin());
  }
  return 1;
}

}  // namespace tessaly
