// tform1.h — the one window of trimtail: a folder box, a button that cleans
// every *.txt file below that folder, and the progress of the run.
//
// A run happens on the window's thread and hands pending events to Qt before
// each folder of the walk and before each file, so the window repaints and
// reacts while a large folder is cleaned. That makes the run re-entrant
// from the user's side, which the window guards against: a second click on
// "开始处理" during a run is ignored, and closing the window stops the run
// between two files.
//
// A file that cannot be read, is read-only or cannot be written is left as
// it was and the run goes on; the closing message then says how many files
// were skipped and names them, so a run never reports plain success over
// files it did not clean.
#ifndef TRIMTAIL_TFORM1_H
#define TRIMTAIL_TFORM1_H

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace trimtail {

class Prompter;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(Prompter& prompter, QWidget* parent = nullptr);

    bool isRunning() const { return FRunning; }

    void btnPathClick();
    void Button1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // Lets Qt handle the pending events; false once the window was closed.
    bool handlePendingEvents();

    Prompter& FPrompter;
    QLabel* Label1;
    QLineEdit* edtpath;
    QPushButton* btnPath;
    QPushButton* Button1;
    QProgressBar* pb1;
    QLabel* Label2;
    bool FRunning = false;
    bool FClosed = false;
};

}  // namespace trimtail

#endif
