#include "style.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

namespace trimtail {

bool applyAquaLightSlate(QApplication& app)
{
    QFile sheet(QStringLiteral(":/trimtail/aqua-light-slate.qss"));
    if (!sheet.open(QIODevice::ReadOnly))
        return false;
    // Fusion draws the same on every desktop, so the sheet only has to state
    // what differs from it rather than every sub-control.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

}  // namespace trimtail
