// prompter.h — every message box and dialog of the window goes through this
// small interface, so the window can be driven by tests that answer with a
// recorder instead of a modal dialog.
#ifndef TRIMTAIL_PROMPTER_H
#define TRIMTAIL_PROMPTER_H

#include <QString>

class QWidget;

namespace trimtail {

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void info(QWidget* parent, const QString& text) = 0;
    // The end of a run that left some files as they were.
    virtual void warning(QWidget* parent, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A file chosen in a file-open dialog, or an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& startFolder) = 0;
};

// The real dialogs.
class DialogPrompter final : public Prompter {
public:
    void info(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& startFolder) override;
};

}  // namespace trimtail

#endif
