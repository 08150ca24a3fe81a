#pragma once
// Every message, question and caption change the user sees goes through a
// Prompter. The program implements it with dialogs; tests and the headless
// tool use RecordingPrompter, which keeps what was said and answers from a
// script so no test ever blocks on a modal box.
#include <deque>
#include <string>
#include <vector>

namespace tessaly {

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void info(const std::string& text) = 0;
  virtual void warning(const std::string& text) = 0;
  virtual void error(const std::string& text) = 0;
  // A yes/no question; true for yes.
  virtual bool ask(const std::string& text) = 0;
};

class RecordingPrompter : public Prompter {
 public:
  struct Entry {
    std::string kind;  // "info", "warning", "error", "ask"
    std::string text;
  };

  void info(const std::string& text) override { log_.push_back({"info", text}); }
  void warning(const std::string& text) override { log_.push_back({"warning", text}); }
  void error(const std::string& text) override { log_.push_back({"error", text}); }
  bool ask(const std::string& text) override;

  // Answers for the next ask() calls, in order; without one, ask() says no.
  void scriptAnswer(bool yes) { answers_.push_back(yes); }

  const std::vector<Entry>& entries() const { return log_; }
  std::vector<std::string> texts() const;
  void clear() { log_.clear(); }

 private:
  std::vector<Entry> log_;
  std::deque<bool> answers_;
};

// Writes every message to standard error and answers no; for the CLI.
class StderrPrompter : public Prompter {
 public:
  void info(const std::string& text) override;
  void warning(const std::string& text) override;
  void error(const std::string& text) override;
  bool ask(const std::string& text) override;
};

}  // namespace tessaly
