#include "chart/chartconfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "market/weekstyle.h"

namespace tessaly {
namespace {

const QByteArray kBom("\xEF\xBB\xBF", 3);

// gs, then the steps of the control's name.
QStringList ControlPath(const QString& control) {
  static const QRegularExpression kSteps(QStringLiteral("[./\\\\]"));
  QStringList path{QStringLiteral("gs")};
  path += control.split(kSteps, Qt::SkipEmptyParts);
  return path;
}

bool ParseRoot(const QByteArray& bytes, QJsonObject* root, std::string* error) {
  const QByteArray body = bytes.startsWith(kBom) ? bytes.mid(kBom.size()) : bytes;
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &parse);
  if (parse.error != QJsonParseError::NoError) {
    if (error != nullptr) {
      *error = "not valid JSON: " + parse.errorString().toStdString() + " at byte " + std::to_string(parse.offset);
    }
    return false;
  }
  if (!doc.isObject()) {
    if (error != nullptr) *error = "the document is not a JSON object";
    return false;
  }
  // Qt's parser drops a U+FEFF inside a member name but files the member so
  // that a lookup by the shortened name misses it until the document has
  // been written and read again. Read once more, the document finds every
  // member the way a save followed by a load would.
  *root = QJsonDocument::fromJson(doc.toJson(QJsonDocument::Compact)).object();
  return true;
}

// obj with the object at path[index ...] given the members of leaf (other
// members kept); a step that holds no object becomes one.
QJsonObject Put(QJsonObject obj, const QStringList& path, qsizetype index, const QJsonObject& leaf) {
  if (index == path.size()) {
    for (auto it = leaf.begin(); it != leaf.end(); ++it) obj.insert(it.key(), it.value());
    return obj;
  }
  const QString& step = path[index];
  obj.insert(step, Put(obj.value(step).toObject(), path, index + 1, leaf));
  return obj;
}

}  // namespace

bool ParseChartConfig(const QByteArray& bytes, const QString& control, ChartConfigEntry* out, std::string* error) {
  QJsonObject obj;
  if (!ParseRoot(bytes, &obj, error)) return false;
  *out = ChartConfigEntry{};
  for (const QString& step : ControlPath(control)) {
    const QJsonValue v = obj.value(step);
    if (!v.isObject()) return true;  // no entry: every member missing
    obj = v.toObject();
  }
  const QJsonValue period = obj.value(QStringLiteral("zhouqi"));
  if (period.isDouble()) {
    const double d = std::trunc(period.toDouble());
    if (d >= 0 && d < kWeekStyleCount) {
      out->zhouqi = static_cast<int>(d);
    } else {
      out->periodKnown = false;
    }
  }
  for (int i = 0; i < kConfigWindows; ++i) {
    const QJsonValue text = obj.value(QString::number(i));
    if (text.isString()) out->programs[static_cast<size_t>(i)] = text.toString().toStdString();
  }
  return true;
}

bool MergeChartConfig(const QByteArray& existing, const QString& control, const ChartConfigEntry& entry,
                      QByteArray* out, std::string* error) {
  QJsonObject root;
  if (!existing.isEmpty() && !ParseRoot(existing, &root, error)) return false;
  QJsonObject members;
  members.insert(QStringLiteral("zhouqi"), entry.zhouqi);
  for (int i = 0; i < kConfigWindows; ++i) {
    members.insert(QString::number(i), QString::fromStdString(entry.programs[static_cast<size_t>(i)]));
  }
  root = Put(root, ControlPath(control), 0, members);
  *out = kBom + QJsonDocument(root).toJson(QJsonDocument::Indented);
  return true;
}

}  // namespace tessaly
