/*
 * Reads fixture files as bytes or as a JSON object, and makes edited copies of JSON objects.
 * with() splits its dotted path and hands it to replaced(). replaced() walks down one key or index
 * a level, edits a copy of each object or array it passes and puts that copy back into its parent,
 * so the caller's root stays unchanged. without() is with() given an undefined value.
 */
#include "support/Fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace Fixtures {

QByteArray read(const QString &relativePath)
{
    QFile file(QStringLiteral(SORVANE_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << relativePath.toStdString();
        return {};
    }
    return file.readAll();
}

QJsonObject readObject(const QString &relativePath)
{
    // A missing fixture gives empty bytes, which do not parse, so the object comes back empty.
    return QJsonDocument::fromJson(read(relativePath)).object();
}

namespace {

QJsonValue replaced(const QJsonValue &node, QStringList path, const QJsonValue &value)
{
    const QString head = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = head.toInt();
        if (path.isEmpty()) {
            if (value.isUndefined())
                array.removeAt(index);
            else
                array[index] = value;
        } else {
            array[index] = replaced(array.at(index), path, value);
        }
        return array;
    }
    QJsonObject object = node.toObject();
    if (path.isEmpty()) {
        if (value.isUndefined())
            object.remove(head);
        else
            object.insert(head, value);
    } else {
        // A missing key reads as undefined, whose toObject() is empty, so missing levels are made
        // as objects: with({}, "a.b", 1) gives {"a":{"b":1}}.
        object.insert(head, replaced(object.value(head), path, value));
    }
    return object;
}

} // namespace

QJsonObject with(const QJsonObject &root, const QString &path, const QJsonValue &value)
{
    return replaced(root, path.split(u'.'), value).toObject();
}

QJsonObject without(const QJsonObject &root, const QString &path)
{
    return with(root, path, QJsonValue(QJsonValue::Undefined));
}

} // namespace Fixtures
