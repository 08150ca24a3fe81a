#pragma once
// The statement and expression translator: turns one normalised statement
// into steps of the translated program (see translator.cpp for the rules).
// Used by TGS::Compile; not part of the public interface.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formula/funclist.h"

namespace tessaly {

// Number of operators in a text outside text literals ("!=", "<=", ">="
// count once; a "-" right after "(" or "," is a sign). A number has none.
int OperatorCount(std::string_view text);

// Text literals of a statement replaced by placeholders, so that commas,
// parentheses, semicolons and operators inside them are never taken apart.
// The first literal's placeholder is "@@@@_s", later ones "@@@@_s<k>_".
class LiteralGuard {
 public:
  std::string Protect(std::string text);
  std::string Restore(std::string_view text) const;
  bool empty() const { return literals_.empty(); }

 private:
  std::vector<std::string> literals_;
};

class Translator {
 public:
  Translator(const TFunclist& funcs, int maxSteps, std::vector<std::string>* steps, std::string* error)
      : funcs_(funcs), maxSteps_(maxSteps), steps_(*steps), error_(*error) {}

  // statement -> NAME:=expr | NAME:expr | expr, with optional ",attributes".
  bool Statement(std::string_view statement, int line);

 private:
  struct Token {
    std::string text;
    bool op;
  };

  bool Expression(const std::string& text, std::string_view suffix, int line);
  bool Emit(std::string step, int line);
  bool Temporary(const std::string& text, const char* prefix, int line, std::string* name);
  bool Combine(std::vector<Token>* tokens, size_t p, int line, const LiteralGuard& literals);
  std::string Reusable(const std::string& text) const;
  void Index(size_t k);
  bool StillHolds(size_t k) const;

  const TFunclist& funcs_;
  int maxSteps_;
  std::vector<std::string>& steps_;
  std::string& error_;
  // The name each step assigns ("" for none), and the last step assigning a
  // name: a step may stand in for a text only while its name still holds
  // the value it assigned.
  std::vector<std::string> stepNames_;
  std::unordered_map<std::string, size_t> lastAssign_;
  // Right-hand side of ":=" steps (also without their attributes) -> the
  // step that computes it.
  std::unordered_map<std::string, size_t> byText_;
};

}  // namespace tessaly
