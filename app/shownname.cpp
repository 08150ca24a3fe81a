/*
 * Maps between the stored user name, which has the edition code in front, and the name the user
 * types and sees.
 */
#include "app/shownname.h"

#include <QList>
#include <algorithm>

#include "online/accounttext.h"

namespace tessaly {

QString ShownName(const std::string& currentUser) {
  const QList<uint> points = QString::fromStdString(currentUser).toUcs4();
  // A name of two characters yields an empty shown name.
  const qsizetype from = std::min<qsizetype>(3, points.size());
  const qsizetype count = std::min<qsizetype>(kShownNameLength, points.size() - from);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + from), count);
}

std::string CurrentUserOf(const QString& typedName) { return online::kEditionCode + typedName.toStdString(); }

}  // namespace tessaly
