#pragma once
// FormulaPanelHost: the main window's body — the formula library panel at
// the left, a splitter 5 pixels to its right, and the content (the chart and
// its companions) filling the rest. The panel's own toggle button hides the
// panel and the splitter together; ShowPanel (for the main window's menu)
// brings both back at the width the panel had.
#include <QWidget>

class QSplitter;
class QSplitterHandle;

namespace tessaly {

class FormulaTreePanel;

class FormulaPanelHost : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSplitterGap = 5;

  // Takes both widgets as children; content may be null and set later.
  FormulaPanelHost(FormulaTreePanel* panel, QWidget* content, QWidget* parent = nullptr);

  void SetContent(QWidget* content);
  FormulaTreePanel* Panel() const { return panel_; }
  QWidget* Content() const { return content_; }
  QSplitter* Splitter() const { return splitter_; }
  // The handle between the panel and the content.
  QSplitterHandle* SplitterHandle() const;
  bool PanelVisible() const;

 public slots:
  void SetPanelVisible(bool visible);
  void TogglePanel();
  void ShowPanel() { SetPanelVisible(true); }

 private:
  FormulaTreePanel* panel_;
  QWidget* side_;  // the panel and the gap at its right
  QWidget* content_ = nullptr;
  QSplitter* splitter_;
};

}  // namespace tessaly
