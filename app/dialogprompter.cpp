/*
 * Turns each Prompter call into a standard Qt message box, owned by parent_ and captioned with the
 * application's display name.
 */
#include "app/dialogprompter.h"

#include <QApplication>
#include <QMessageBox>

namespace tessaly {
namespace {

QString Caption() { return QApplication::applicationDisplayName(); }
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void DialogPrompter::info(const std::string& text) { QMessageBox::information(parent_, Caption(), Text(text)); }

void DialogPrompter::warning(const std::string& text) { QMessageBox::warning(parent_, Caption(), Text(text)); }

void DialogPrompter::error(const std::string& text) { QMessageBox::critical(parent_, Caption(), Text(text)); }

// Gives true only when the user answers Yes; any other answer gives false.
bool DialogPrompter::ask(const std::string& text) {
  return QMessageBox::question(parent_, Caption(), Text(text), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace tessaly
