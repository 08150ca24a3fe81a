#pragma once
// The picture across the top of the login window. The window has no border,
// so the picture is its handle: dragging it with the left button moves the
// whole window.
#include <QPoint>
#include <QWidget>

namespace tessaly {

class LoginBanner : public QWidget {
  Q_OBJECT

 public:
  explicit LoginBanner(QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Where the press caught the window, relative to its top-left corner;
  // valid while a drag is under way.
  QPoint grip_;
  bool dragging_ = false;
};

}  // namespace tessaly
