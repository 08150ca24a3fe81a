// recordingprompter.h — a Prompter that records what the window would have
// shown and answers the file dialog with scripted replies.
#ifndef TRIMTAIL_RECORDINGPROMPTER_H
#define TRIMTAIL_RECORDINGPROMPTER_H

#include "prompter.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace trimtail::test {

class RecordingPrompter final : public Prompter {
public:
    struct Shown {
        QString kind;     // "info", "warning" or "error"
        QString text;
        QString caption;  // the window caption while the box was up
    };

    QList<Shown> shown;
    QStringList fileReplies;   // taken one per openFileName, "" = cancelled
    QStringList startFolders;  // what each openFileName was opened on
    std::function<void()> onInfo;  // runs while the "box" is up

    void info(QWidget* parent, const QString& text) override
    {
        shown.append({QStringLiteral("info"), text, parent ? parent->windowTitle() : QString()});
        if (onInfo)
            onInfo();
    }

    void warning(QWidget* parent, const QString& text) override
    {
        shown.append({QStringLiteral("warning"), text, parent ? parent->windowTitle() : QString()});
    }

    void error(QWidget* parent, const QString& text) override
    {
        shown.append({QStringLiteral("error"), text, parent ? parent->windowTitle() : QString()});
    }

    QString openFileName(QWidget*, const QString& startFolder) override
    {
        startFolders.append(startFolder);
        return fileReplies.isEmpty() ? QString() : fileReplies.takeFirst();
    }
};

}  // namespace trimtail::test

#endif
