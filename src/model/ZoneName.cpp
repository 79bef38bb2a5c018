/*
 * Checks that a time-zone name is plain before the system is asked for it. Only a name that passes
 * is turned into a QTimeZone.
 */
#include "model/ZoneName.h"

#include <QStringList>

#include <algorithm>

namespace ZoneName {

bool isPlain(const QString &name)
{
    if (name.isEmpty())
        return false;
    // A leading, trailing or doubled "/" yields an empty part, which fails. A "." fails too, so
    // ".." never passes.
    const QStringList parts = name.split(u'/');
    return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                   || c == u'_' || c == u'-' || c == u'+';
        });
    });
}

std::optional<QTimeZone> zone(const QString &name)
{
    if (!isPlain(name))
        return std::nullopt;
    QTimeZone known(name.toUtf8());
    if (!known.isValid())
        return std::nullopt;
    return known;
}

} // namespace ZoneName
