#include "prompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace trimtail {

namespace {
const QString kTitle = QStringLiteral("trimtail");
}

void DialogPrompter::info(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, kTitle, text);
}

void DialogPrompter::warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, kTitle, text);
}

void DialogPrompter::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, kTitle, text);
}

QString DialogPrompter::openFileName(QWidget* parent, const QString& startFolder)
{
    // No title and no filter of its own: any file names the folder it lies in.
    return QFileDialog::getOpenFileName(parent, QString(), startFolder);
}

}  // namespace trimtail
