#pragma once
// TAddStr, "添加文字": what the text tool asks for when its line is placed —
// the text (line breaks kept), its colour and its size. The colour box is a
// panel in the platform's face colour until a click on it takes a colour
// from the colour chooser (the colour dialog; tests install their own).
#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tessaly {

class TAddStr : public QDialog {
  Q_OBJECT

 public:
  explicit TAddStr(QWidget* parent = nullptr);

  QString Text() const;
  QColor Colour() const { return colour_; }
  int Size() const;

  QPlainTextEdit* TextBox() const { return text_; }
  QPushButton* ColourBox() const { return colourBox_; }
  QSpinBox* SizeBox() const { return size_; }
  QPushButton* OkButton() const { return ok_; }

  // Asks for a colour; an invalid colour is a cancelled choice.
  std::function<QColor(const QColor& initial, QWidget* parent)> ChooseColour;

 private:
  void PickColour();
  void ShowColour();

  QPlainTextEdit* text_;
  QPushButton* colourBox_;
  QSpinBox* size_;
  QPushButton* ok_;
  QColor colour_;
};

}  // namespace tessaly
