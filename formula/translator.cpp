// Statement and expression translation.
//
// A statement is broken into steps of four shapes: a plain assignment or
// output (NAME:=operand), a call of one built-in with plain arguments, one
// binary operation BIAO(a,op,b), or an anonymous call/constant. Everything
// nested goes into temporaries named after the statement's line n and the
// number m of steps already emitted:
//   @M_n_m  an argument with operators, of a call that is not at the start
//           of the expression or belongs to a named statement
//   @T_n_m  an argument with operators, of a call at the start of an
//           anonymous statement
//   @K_n_m  a call/group inside an anonymous statement that starts the
//           expression or is followed by ","
//   @P_n_m  any other call/group that is not the whole expression
//   @L_n_m+1 one operator of an expression with several operators
// Identical texts are computed once: before a temporary is made, an earlier
// ":=" step computing the same text is reused, as long as its name has not
// been assigned again since.
#include "formula/translator.h"

#include <cstdio>

#include "base/cformat.h"

namespace tessaly {
namespace {

constexpr std::string_view kPlaceholder = "@@@@_s";

bool IsOperatorChar(char c) {
  switch (c) {
    case '!': case '&': case '*': case '+': case '-': case '/':
    case '<': case '=': case '>': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// Characters of a function name written before "(".
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '"';
}

std::string LineText(int line) { return std::to_string(line); }

std::string BracketError(int line) { return "第 " + LineText(line) + " 行:" + "括号不配匹"; }
std::string OperatorError(int line) { return "第 " + LineText(line) + " 行:" + "运算符不配匹!"; }

// Separator of a statement: ":=", else ":", else a "=" that is not part of
// "<=" / ">=" — and, at statement level, only when a "(" follows it.
bool FindSeparator(const std::string& s, bool needParen, size_t* pos, size_t* len) {
  if (size_t p = s.find(":="); p != std::string::npos) {
    *pos = p;
    *len = 2;
    return true;
  }
  if (size_t p = s.find(':'); p != std::string::npos) {
    *pos = p;
    *len = 1;
    return true;
  }
  for (size_t p = s.find('='); p != std::string::npos; p = s.find('=', p + 1)) {
    if (p > 0 && (s[p - 1] == '<' || s[p - 1] == '>')) continue;
    if (needParen && s.find('(', p + 1) == std::string::npos) return false;
    *pos = p;
    *len = 1;
    return true;
  }
  return false;
}

// Attributes: scanning back from the end to the first ")", the leftmost ","
// seen. Returns their start or npos.
size_t AttributeStart(std::string_view s) {
  size_t start = std::string_view::npos;
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == ')') break;
    if (s[i] == ',') start = i;
  }
  return start;
}

bool IsHeaderName(std::string_view name) {
  return name == "TECHNAME" || name == "TECHTITLE" || name == "DRAWK";
}

}  // namespace

int OperatorCount(std::string_view t) {
  double number;
  if (ParseNumber(t, &number)) return 0;
  int count = 0;
  bool literal = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '\'') {
      literal = !literal;
      continue;
    }
    if (literal || !IsOperatorChar(c)) continue;
    if (c == '-' && i > 0 && (t[i - 1] == '(' || t[i - 1] == ',')) continue;
    if ((c == '!' || c == '<' || c == '>') && i + 1 < t.size() && t[i + 1] == '=') ++i;
    ++count;
  }
  return count;
}

std::string LiteralGuard::Protect(std::string text) {
  for (;;) {
    size_t open = text.find('\'');
    if (open == std::string::npos) return text;
    size_t close = text.find('\'', open + 1);
    std::string literal = text.substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
    std::string holder(kPlaceholder);
    if (!literals_.empty()) holder += std::to_string(literals_.size()) + "_";
    literals_.push_back(literal);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t p = text.find(literal); p != std::string::npos; p = text.find(literal, from)) {
      out.append(text, from, p - from);
      out += holder;
      from = p + literal.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
  }
}

std::string LiteralGuard::Restore(std::string_view text) const {
  if (literals_.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t p = text.find(kPlaceholder); p != std::string_view::npos; p = text.find(kPlaceholder, from)) {
    out.append(text.substr(from, p - from));
    size_t q = p + kPlaceholder.size();
    size_t k = 0;
    size_t digits = q;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits - q < 9) {
      k = k * 10 + size_t(text[digits] - '0');
      ++digits;
    }
    if (digits > q && digits < text.size() && text[digits] == '_' && k > 0 && k < literals_.size()) {
      out += literals_[k];
      from = digits + 1;
    } else {
      out += literals_[0];
      from = q;
    }
  }
  out.append(text.substr(from));
  return out;
}

// ---- the step list and temporary reuse ----

bool Translator::Emit(std::string step, int line) {
  if (static_cast<int>(steps_.size()) >= maxSteps_) {
    error_ = "第 " + LineText(line) + " 行:" + "公式超过" + std::to_string(maxSteps_) + "步!";
    return false;
  }
  steps_.push_back(std::move(step));
  Index(steps_.size() - 1);
  return true;
}

void Translator::Index(size_t k) {
  const std::string& step = steps_[k];
  std::string name;
  if (size_t p = step.find(":="); p != std::string::npos) {
    name = step.substr(0, p);
    if (!IsHeaderName(name)) {
      std::string rhs = step.substr(p + 2);
      size_t attr = AttributeStart(rhs);
      stepNames_.push_back(name);
      lastAssign_[name] = k;
      for (std::string key : {rhs, attr == std::string::npos ? std::string() : rhs.substr(0, attr)}) {
        if (key.empty()) continue;
        auto [it, inserted] = byText_.try_emplace(key, k);
        if (!inserted && !StillHolds(it->second)) it->second = k;
      }
      return;
    }
  } else if (size_t c = step.find(':'); c != std::string::npos && step.find('\'') > c) {
    name = step.substr(0, c);
  }
  stepNames_.push_back(name);
  if (!name.empty()) lastAssign_[name] = k;
}

bool Translator::StillHolds(size_t k) const {
  auto it = lastAssign_.find(stepNames_[k]);
  return it != lastAssign_.end() && it->second == k;
}

std::string Translator::Reusable(const std::string& text) const {
  auto it = byText_.find(text);
  if (it == byText_.end() || !StillHolds(it->second)) return std::string();
  return stepNames_[it->second];
}

bool Translator::Temporary(const std::string& text, const char* prefix, int line, std::string* name) {
  *name = Reusable(text);
  if (!name->empty()) return true;
  *name = prefix + LineText(line) + "_" + std::to_string(steps_.size());
  if (!Expression(*name + ":=" + text, {}, line)) {
    // A step limit message says more than the generic one.
    if (error_.find("公式超过") == std::string::npos) error_ = "第" + LineText(line) + "行错误!";
    return false;
  }
  return true;
}

// ---- statements ----

// statement -> [NAME (":=" | ":" | "=")] expr ["," attributes]
bool Translator::Statement(std::string_view statement, int line) {
  LiteralGuard literals;
  std::string s = literals.Protect(std::string(statement));

  size_t sepPos = 0, sepLen = 0;
  std::string left, expr;
  if (FindSeparator(s, /*needParen=*/true, &sepPos, &sepLen)) {
    left = s.substr(0, sepPos + sepLen);
    expr = s.substr(sepPos + sepLen);
  } else {
    expr = s;
  }

  // Parentheses must balance and close in order (a ")" before its "(" can
  // never be taken apart below).
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) break;
  }
  if (depth != 0) {
    error_ = BracketError(line);
    return false;
  }

  std::string attributes;
  if (size_t a = AttributeStart(expr); a != std::string::npos) {
    attributes = expr.substr(a);
    expr.resize(a);
  }

  // Innermost groups first, in the order their ")" appear: buf holds the
  // expression rewritten so far, opens the positions of its unclosed "(".
  const bool anonymous = left.empty();
  std::string buf;
  std::vector<size_t> opens;
  for (size_t j = 0; j < expr.size(); ++j) {
    char c = expr[j];
    if (c == '(') opens.push_back(buf.size());
    if (c != ')') {
      buf += c;
      continue;
    }
    if (opens.empty()) {
      error_ = BracketError(line);
      return false;
    }
    size_t open = opens.back();
    opens.pop_back();
    size_t nameStart = open;
    while (nameStart > 0 && IsNameChar(buf[nameStart - 1])) --nameStart;
    std::string name = buf.substr(nameStart, open - nameStart);
    std::string inner = buf.substr(open + 1);
    const bool atStart = nameStart == 0;
    const bool atEnd = j + 1 == expr.size();
    const bool innerOps = OperatorCount(inner) > 0;

    // A call (or group) with plain arguments that is the whole expression.
    if (!innerOps && atStart && atEnd) {
      buf += ')';
      break;
    }
    if (!name.empty() && name.find('"') == std::string::npos && funcs_.getfunc(name) == nullptr) {
      error_ = "第" + LineText(line) + "行 函数:" + name + " 尚不支持!";
      return false;
    }
    std::string call = name.empty() ? inner : name + "(" + inner + ")";
    if (!name.empty() && innerOps) {
      std::string rebuilt = name + "(";
      size_t from = 0;
      for (int k = 0; k < 101; ++k) {
        size_t comma = inner.find(',', from);
        std::string arg = inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (arg.empty()) break;
        if (OperatorCount(arg) > 0) {
          std::string temp;
          if (!Temporary(literals.Restore(arg), anonymous && atStart ? "@T_" : "@M_", line, &temp)) return false;
          arg = temp;
        }
        if (k > 0) rebuilt += ',';
        rebuilt += arg;
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      call = rebuilt + ")";
    }
    if (atStart && atEnd) {
      buf = call;
      break;
    }
    const bool beforeComma = j + 1 < expr.size() && expr[j + 1] == ',';
    std::string temp;
    if (!Temporary(literals.Restore(call), anonymous && (atStart || beforeComma) ? "@K_" : "@P_", line, &temp)) {
      return false;
    }
    buf.resize(nameStart);
    buf += temp;
  }
  if (!opens.empty()) {
    error_ = BracketError(line);
    return false;
  }
  expr = std::move(buf);
  while (expr.size() > 2 && expr.front() == '(' && expr.back() == ')' && OperatorCount(expr) == 0) {
    expr = expr.substr(1, expr.size() - 2);
  }
  return Expression(literals.Restore(left + expr), literals.Restore(attributes), line);
}

// ---- expressions ----

// expr -> operand {op operand}; "*" "/" bind tightest, then "+" "-", then
// < > <= >= = != & | ^ in that order; equal ranks group from the left.
bool Translator::Expression(const std::string& text, std::string_view suffix, int line) {
  LiteralGuard literals;
  std::string s = literals.Protect(text);
  size_t sepPos = 0, sepLen = 0;
  std::string left, right;
  if (FindSeparator(s, /*needParen=*/false, &sepPos, &sepLen)) {
    left = s.substr(0, sepPos + sepLen);
    right = s.substr(sepPos + sepLen);
  } else {
    right = s;
  }
  if (OperatorCount(right) == 0) return Emit(literals.Restore(s) + std::string(suffix), line);

  // Tokens: a leading "-" signs a number or becomes 0-X; a "-" right after
  // an operator is glued to the operand that follows.
  std::vector<Token> tokens;
  std::string cur;
  size_t i = 0;
  if (!right.empty() && right[0] == '-') {
    if (right.size() > 1 && ((right[1] >= '0' && right[1] <= '9') || right[1] == '.')) {
      cur = "-";
      i = 1;
    } else {
      right.insert(right.begin(), '0');
    }
  }
  for (; i < right.size(); ++i) {
    char c = right[i];
    if (!IsOperatorChar(c)) {
      cur += c;
      continue;
    }
    if (c == '-' && cur.empty() && !tokens.empty() && tokens.back().op) {
      cur = "-";
      continue;
    }
    if (!cur.empty()) tokens.push_back({std::move(cur), false});
    cur.clear();
    std::string op(1, c);
    if ((c == '!' || c == '<' || c == '>') && i + 1 < right.size() && right[i + 1] == '=') {
      op += '=';
      ++i;
    }
    tokens.push_back({std::move(op), true});
  }
  if (!cur.empty()) tokens.push_back({std::move(cur), false});

  // Operands and operators must alternate: operand op operand ... operand.
  bool alternates = tokens.size() % 2 == 1;
  for (size_t k = 0; alternates && k < tokens.size(); ++k) alternates = tokens[k].op == (k % 2 == 1);
  if (!alternates) {
    error_ = OperatorError(line);
    return false;
  }
  if (tokens.size() > 2 * static_cast<size_t>(maxSteps_) + 1) {
    error_ = "第 " + LineText(line) + " 行:" + "公式超过" + std::to_string(maxSteps_) + "步!";
    return false;
  }

  auto reduceLeftmost = [&](auto matches) -> bool {
    while (tokens.size() > 3) {
      size_t p = 1;
      while (p < tokens.size() && !matches(tokens[p].text)) p += 2;
      if (p >= tokens.size()) return true;
      if (!Combine(&tokens, p, line, literals)) return false;
    }
    return true;
  };
  if (!reduceLeftmost([](const std::string& op) { return op == "*" || op == "/"; })) return false;
  if (!reduceLeftmost([](const std::string& op) { return op == "-" || op == "+"; })) return false;
  for (const char* rank : {"*", "/", "+", "-", "<", ">", "<=", ">=", "=", "!=", "&", "|", "^"}) {
    if (!reduceLeftmost([rank](const std::string& op) { return op == rank; })) return false;
  }
  // Only unknown operator tokens could be left over; they pair up at run
  // time, where the operator step rejects them.
  while (tokens.size() > 3) {
    if (!Combine(&tokens, 1, line, literals)) return false;
  }

  std::string step = left + "BIAO(";
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (k > 0) step += ',';
    step += tokens[k].text;
  }
  step += ')';
  return Emit(literals.Restore(step) + std::string(suffix), line);
}

bool Translator::Combine(std::vector<Token>* tokens, size_t p, int line, const LiteralGuard& literals) {
  std::vector<Token>& t = *tokens;
  std::string text = literals.Restore("BIAO(" + t[p - 1].text + "," + t[p].text + "," + t[p + 1].text + ");");
  std::string name = Reusable(text);
  if (name.empty()) {
    name = "@L_" + LineText(line) + "_" + std::to_string(steps_.size() + 1);
    if (!Emit(name + ":=" + text, line)) return false;
  }
  t[p - 1] = Token{std::move(name), false};
  t.erase(t.begin() + static_cast<long>(p), t.begin() + static_cast<long>(p) + 2);
  return true;
}

}  // namespace tessaly
