#include "tools/PlanetariumAddress.h"

#include "network/Endpoints.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace PlanetariumAddress {

namespace {

// The place's wall clock at `now`; the device's when the offset makes no zone.
QDateTime placeTime(const QDateTime &now, double tzOffsetHours)
{
    const double seconds = std::trunc(tzOffsetHours * 3600);
    // Beyond a day (or not a number) it is no offset at all; within one, Qt
    // decides which offsets make a zone.
    if (std::isfinite(seconds) && std::abs(seconds) < 24 * 3600) {
        const QTimeZone zone(static_cast<int>(seconds));
        if (zone.isValid())
            return now.toTimeZone(zone);
    }
    return now.toLocalTime();
}

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QUrl url(const QDateTime &now, double tzOffsetHours, double lat, double lon)
{
    const QDateTime local = placeTime(now, tzOffsetHours);
    const QDate day = local.date();
    const QTime time = local.time();

    QUrlQuery query;
    query.addQueryItem(u"obj"_s, u"moon"_s);
    query.addQueryItem(u"date"_s,
                       QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day()));
    query.addQueryItem(u"h"_s, QString::asprintf("%02d", time.hour()));
    query.addQueryItem(u"m"_s, QString::asprintf("%02d", time.minute()));
    query.addQueryItem(u"lat"_s, shortest(lat));
    query.addQueryItem(u"lon"_s, shortest(lon));
    query.addQueryItem(u"fov"_s, u"80"_s);

    QUrl address = Endpoints::resolve(Endpoints::planetarium(), u"/planetarium"_s);
    address.setQuery(query);
    return address;
}

} // namespace PlanetariumAddress
