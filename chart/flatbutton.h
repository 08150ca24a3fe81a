#pragma once
// TFlatGP: the flat push button of the chart's small dialogs. Its face is
// filled with Color, or with the shadow colour RGB(160, 149, 131) while the
// mouse is over it; a glyph sits at (1, 1) or is stretched over the face;
// style 1 stretches a prepared face picture instead. A border in
// ColorBorder runs along the sides EdgeBorders picks (1 left, 2 top,
// 4 right, 8 bottom), and the caption is centred on one line (or
// right-aligned), embossed while the button is disabled.
//
// A click with a non-zero ModalResult ends the dialog the button sits in
// with that result (QDialog::done), as a dialog button of the form does.
//
// TGPSpeedButton: a tool button that is always flat.
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QToolButton>

namespace tessaly {

// Result codes of the chart's dialogs (QDialog::result()); 0 is "none".
enum ModalResultCode : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrYes = 6,
  mrNo = 7,
};

class TFlatGP : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr QRgb kShadowColour = qRgb(160, 149, 131);
  enum Edge { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8, EdgeAll = 15 };

  explicit TFlatGP(const QString& caption = QString(), QWidget* parent = nullptr);

  QColor Color() const { return color_; }
  void SetColor(const QColor& c);
  QColor ColorBorder() const { return colorBorder_; }
  void SetColorBorder(const QColor& c);
  int EdgeBorders() const { return edges_; }
  void SetEdgeBorders(int bits);
  // The caption colour (the font colour of the form).
  QColor FontColor() const { return fontColor_; }
  void SetFontColor(const QColor& c);

  // Drawn at (1, 1) in its own size, or over the whole face when stretched.
  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph, bool stretch = false);
  // 0: the plain face; 1: FacePicture stretched over the face.
  int Style() const { return style_; }
  void SetStyle(int style, const QPixmap& facePicture = QPixmap());
  bool RightAligned() const { return rightAligned_; }
  void SetRightAligned(bool right);

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

  bool Hovered() const { return hovered_; }
  // What the face is filled with now.
  QColor FaceColour() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void EndDialog();

  QColor color_;
  QColor colorBorder_ = Qt::green;
  QColor fontColor_ = Qt::black;
  int edges_ = EdgeAll;
  QPixmap glyph_;
  bool glyphStretched_ = false;
  int style_ = 0;
  QPixmap face_;
  bool rightAligned_ = false;
  int modalResult_ = mrNone;
  bool hovered_ = false;
};

class TGPSpeedButton : public QToolButton {
  Q_OBJECT

 public:
  explicit TGPSpeedButton(QWidget* parent = nullptr);
};

}  // namespace tessaly
