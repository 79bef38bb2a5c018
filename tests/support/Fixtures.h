#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace Fixtures {

// The bytes of tests/fixtures/<relativePath>; the test fails when it is missing.
QByteArray read(const QString &relativePath);
QJsonObject readObject(const QString &relativePath);

// A copy of `root` with the value at the dotted path ("moon.next_eclipse.type",
// list items by index: "alerts.1.magnitude") replaced, or removed when the
// value is undefined.
QJsonObject with(const QJsonObject &root, const QString &path, const QJsonValue &value);
QJsonObject without(const QJsonObject &root, const QString &path);

} // namespace Fixtures
