/*
 * Decodes a recorded request's query the way a common web server would, so tests check what a
 * server sees rather than how QUrl stores it. serverReadsItems decodes each fully encoded key and
 * value through serverReads, and serverReadsKeys and serverReadsValue build on its list.
 */
#pragma once

#include "support/FakeHttpServer.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

// A request's query as an ordinary web server reads it: a bare "+" is a
// space, then percent escapes are undone.
inline QString serverReads(const QString &encoded)
{
    QString text = encoded;
    // This replacement comes before percent decoding, so an encoded %2B still ends up as a literal
    // plus.
    text.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(text.toUtf8());
}

inline QList<std::pair<QString, QString>> serverReadsItems(const FakeHttpServer::Received &request)
{
    QList<std::pair<QString, QString>> items;
    const auto encoded = request.query.queryItems(QUrl::FullyEncoded);
    for (const auto &[key, value] : encoded)
        items.append({serverReads(key), serverReads(value)});
    return items;
}

inline QStringList serverReadsKeys(const FakeHttpServer::Received &request)
{
    QStringList keys;
    for (const auto &[key, value] : serverReadsItems(request))
        keys.append(key);
    return keys;
}

// Returns the first matching item; an absent key and an empty value both give an empty string.
inline QString serverReadsValue(const FakeHttpServer::Received &request, const QString &key)
{
    for (const auto &[name, value] : serverReadsItems(request)) {
        if (name == key)
            return value;
    }
    return {};
}
