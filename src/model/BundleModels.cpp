/*
 * Holds what the bundle records do beyond their JSON fields: an alert's identity, label lookup,
 * and the removal of the maps key from the Qibla picture addresses.
 */
#include "model/BundleModels.h"

#include "model/LocalLabels.h"

#include <QStringList>
#include <QUrl>

QString Alert::id() const
{
    // Parts are joined with no separator, and a missing part adds nothing.
    return type.value_or(QString()) + event.value_or(QString()) + headline.value_or(QString())
           + time.value_or(QString());
}

QString ClockBundle::label(const QString &key) const
{
    return LocalLabels::lookup(labels, key).value_or(key);
}

QString QiblaImages::withoutKey(const QString &address)
{
    const qsizetype queryStart = address.indexOf(u'?');
    if (queryStart < 0)
        return address;
    const qsizetype fragmentStart = address.indexOf(u'#', queryStart);
    const qsizetype queryEnd = fragmentStart < 0 ? address.size() : fragmentStart;
    const QStringView query
        = QStringView(address).sliced(queryStart + 1, queryEnd - queryStart - 1);

    QStringList kept;
    // Each item's name is percent-decoded before comparing; e.g. "a?key=1&z=2#f" becomes
    // "a?z=2#f", and "a?key=1" becomes "a".
    for (const QStringView item : query.split(u'&')) {
        const QStringView name = item.left(item.indexOf(u'='));
        if (QUrl::fromPercentEncoding(name.toUtf8()) != u"key")
            kept.append(item.toString());
    }
    QString tidied = address.left(queryStart);
    if (!kept.isEmpty())
        tidied += u'?' + kept.join(u'&');
    return tidied + address.sliced(queryEnd);
}

void QiblaImages::jsonTidy()
{
    streetviewUrl = withoutKey(streetviewUrl);
    mapUrl = withoutKey(mapUrl);
    if (unavailableUrl)
        unavailableUrl = withoutKey(*unavailableUrl);
}
