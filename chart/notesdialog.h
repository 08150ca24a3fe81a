#pragma once
// TNotes, the usage-notes window "指标用法": the "*" comment lines of a
// formula shown and edited as plain lines. "清除" empties the text, "关闭"
// closes, "保存" closes with mrYes; what the notes do to the formula is the
// caller's (TGP::ShowNote).
#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace tessaly {

class TFlatGP;

class TNotes : public QDialog {
  Q_OBJECT

 public:
  // caption: the window's formula file name; "指标用法" follows it.
  TNotes(const QString& caption, const QString& notes, QWidget* parent = nullptr);

  QString Notes() const;
  QPlainTextEdit* Memo() const { return memo_; }
  TFlatGP* CloseButton() const { return close_; }
  TFlatGP* SaveButton() const { return save_; }
  TFlatGP* ClearButton() const { return clear_; }

 private:
  QPlainTextEdit* memo_;
  TFlatGP* close_;
  TFlatGP* save_;
  TFlatGP* clear_;
};

}  // namespace tessaly
