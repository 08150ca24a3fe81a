#pragma once
// The program's Prompter: every message is a message box over a window of
// the program. Tests never use it; they pass a RecordingPrompter instead.
#include "base/prompter.h"

class QWidget;

namespace tessaly {

class DialogPrompter final : public Prompter {
 public:
  // parent: the window the boxes belong to (may be null).
  explicit DialogPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  void info(const std::string& text) override;
  void warning(const std::string& text) override;
  void error(const std::string& text) override;
  bool ask(const std::string& text) override;

 private:
  QWidget* parent_;
};

}  // namespace tessaly
