/*
 * RecordingPrompter logs each call with its kind and answers ask() from the scripted queue, oldest
 * answer first; StderrPrompter prints each text on its own line to standard error and answers no.
 */
#include "base/prompter.h"

#include <cstdio>

namespace tessaly {

bool RecordingPrompter::ask(const std::string& text) {
  log_.push_back({"ask", text});
  // The question is logged even when the script has run out.
  if (answers_.empty()) return false;
  bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

std::vector<std::string> RecordingPrompter::texts() const {
  std::vector<std::string> r;
  r.reserve(log_.size());
  for (const auto& e : log_) r.push_back(e.text);
  return r;
}

void StderrPrompter::info(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void StderrPrompter::warning(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void StderrPrompter::error(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
bool StderrPrompter::ask(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  return false;
}

}  // namespace tessaly
