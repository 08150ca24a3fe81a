#pragma once
// The code-lookup panel: an edit box and, under it, the instruments whose
// code contains the typed text or whose search key starts with it. It only
// lists and reports the chosen item; the main window asks the session to
// load it.
#include <QFrame>
#include <QString>

class QLineEdit;
class QListWidget;

namespace tessaly {

struct CodeTable;
struct DataFileIndex;

class CodeLookup : public QFrame {
  Q_OBJECT

 public:
  // The table and the index outlive the panel.
  CodeLookup(const CodeTable& table, const DataFileIndex& files, QWidget* parent = nullptr);

  // Which base period's files count, and whether items hide codes and names.
  void SetBase(bool minuteBase) { minuteBase_ = minuteBase; }
  void SetHidden(bool hidden) { hidden_ = hidden; }

  // Shows the panel in front with the box holding `first` and focused.
  void Open(const QString& first);

  QLineEdit* box() const { return gpcode_; }
  QListWidget* list() const { return gplist_; }

 signals:
  // An item of the list ("code=name=4" or "key=name=4") was chosen.
  void chosen(const QString& item);
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Rebuild(const QString& text);
  void Close();
  void Choose();

  const CodeTable& table_;
  const DataFileIndex& files_;
  bool minuteBase_ = false;
  bool hidden_ = false;
  QLineEdit* gpcode_;
  QListWidget* gplist_;
};

}  // namespace tessaly
