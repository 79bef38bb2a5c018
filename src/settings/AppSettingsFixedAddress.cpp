// The fixed address: judging, mending and storing it, and the copy the
// maker's server keeps under the clock identifier.

#include "settings/AppSettings.h"

#include "model/TextScan.h"
#include "model/ZoneName.h"
#include "network/APIClient.h"
#include "network/Http.h"
#include "platform/Preferences.h"
#include "settings/TypedCoordinates.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto uploadTimeout = 8s;
// Closer to 0 than this, a coordinate counts as missing.
constexpr double missingCoordinate = 0.001;
// Closer than this, a resolved coordinate is the one already stored.
constexpr double sameCoordinate = 0.00001;

bool hasCoordinate(double lat, double lon)
{
    return std::abs(lat) > missingCoordinate || std::abs(lon) > missingCoordinate;
}

// A zone name fit to keep, "" for none: anything but a plain name (it may
// come from the maker's server) counts as none.
QString plainZone(const std::optional<QString> &name)
{
    const QString trimmed = name ? name->trimmed() : QString();
    return ZoneName::isPlain(trimmed) ? trimmed : QString();
}

} // namespace

bool AppSettings::hasManualCoordinates() const
{
    return m_useManualLocation && hasCoordinate(m_manualLat, m_manualLon);
}

bool AppSettings::hasManualTimezone()
{
    return isStored(u"manualTzOffsetHours"_s);
}

bool AppSettings::hasUsableFixedAddress() const
{
    return m_useManualLocation && !m_manualCity.trimmed().isEmpty() && hasManualCoordinates();
}

void AppSettings::forgetManualTimezone()
{
    const bool differs = m_manualTzOffsetHours != 0;
    m_manualTzOffsetHours = 0;
    if (differs)
        Q_EMIT manualTzOffsetHoursChanged();
    write(u"manualTzOffsetHours"_s, QVariant());
}

void AppSettings::flushLocationFieldsToDisk()
{
    const WriteBatch batch(*this);
    store(u"useManualLocation"_s, m_useManualLocation);
    store(u"manualCity"_s, m_manualCity);
    store(u"manualPlaceId"_s, m_manualPlaceId);
    store(u"manualLat"_s, m_manualLat);
    store(u"manualLon"_s, m_manualLon);
    // An offset nobody stored is not made up here: writing the 0 in memory
    // would pass it off as the place's real offset.
    if (hasManualTimezone())
        store(u"manualTzOffsetHours"_s, m_manualTzOffsetHours);
    store(u"manualTimeZoneId"_s, m_manualTimeZoneId);
    store(u"lastKnownLat"_s, m_lastKnownLat);
    store(u"lastKnownLon"_s, m_lastKnownLon);
}

void AppSettings::healIncompleteManualLocation(const std::optional<QString> &cityHint,
                                               std::optional<double> tzHint,
                                               const std::optional<QString> &zoneHint)
{
    const WriteBatch batch(*this);
    bool changed = false;
    if (m_useManualLocation && std::abs(m_manualLat) < missingCoordinate
        && std::abs(m_manualLon) < missingCoordinate
        && hasCoordinate(m_lastKnownLat, m_lastKnownLon)) {
        setManualLat(m_lastKnownLat);
        setManualLon(m_lastKnownLon);
        changed = true;
    }

    const QString hint = cityHint ? cityHint->trimmed() : QString();
    if (m_manualCity.trimmed().isEmpty() && !hint.isEmpty()) {
        setManualCity(hint);
        changed = true;
    }

    // A zone decides the offset of every day, so one known for the place
    // is worth keeping whatever offset is stored.
    if (const QString zone = plainZone(zoneHint); m_manualTimeZoneId.isEmpty() && !zone.isEmpty()) {
        setManualTimeZoneId(zone);
        changed = true;
    }

    if (tzHint && !hasManualTimezone()) {
        // An offset of 0 is believed only near (0, 0), where a failed lookup
        // and a real answer cannot be told apart anyway.
        const bool nearNullIsland = std::abs(m_manualLat) < 1.0 && std::abs(m_manualLon) < 1.0
                                    && std::abs(m_lastKnownLat) < 1.0;
        if (std::abs(*tzHint) > 0.01 || nearNullIsland) {
            setManualTzOffsetHours(*tzHint);
            flushLocationFieldsToDisk();
            return;
        }
    }

    if (changed)
        flushLocationFieldsToDisk();
}

void AppSettings::rememberFixedLocation(const QString &city, double lat, double lon,
                                        const std::optional<QString> &placeId,
                                        std::optional<double> tzOffsetHours,
                                        const std::optional<QString> &timeZoneId)
{
    {
        const WriteBatch batch(*this);
        setUseManualLocation(true);
        setManualLat(lat);
        setManualLon(lon);
        const QString trimmed = city.trimmed();
        if (!trimmed.isEmpty())
            setManualCity(trimmed);
        // What the new address does not bring must not be taken over from the
        // old one: its place identifier would name another place, and its offset
        // would keep the new place on the old place's clock.
        setManualPlaceId(placeId.value_or(QString()));
        if (tzOffsetHours)
            setManualTzOffsetHours(*tzOffsetHours);
        else
            forgetManualTimezone();
        setManualTimeZoneId(plainZone(timeZoneId));
        setLastKnownLat(lat);
        setLastKnownLon(lon);
        flushLocationFieldsToDisk();
    }

    // Runs on by itself; its answer changes nothing here.
    auto upload = pushSavedAddressToServer();
    Q_UNUSED(upload);
}

void AppSettings::persistResolvedLocation(const std::optional<QString> &city, double lat,
                                          double lon, const std::optional<QString> &placeId,
                                          std::optional<double> tzOffsetHours,
                                          const std::optional<QString> &timeZoneId)
{
    const WriteBatch batch(*this);
    if (std::abs(lat - m_lastKnownLat) > sameCoordinate)
        setLastKnownLat(lat);
    if (std::abs(lon - m_lastKnownLon) > sameCoordinate)
        setLastKnownLon(lon);

    if (m_useManualLocation) {
        if (std::abs(lat - m_manualLat) > sameCoordinate)
            setManualLat(lat);
        if (std::abs(lon - m_manualLon) > sameCoordinate)
            setManualLon(lon);

        const QString resolved = city ? city->trimmed() : QString();
        if (!resolved.isEmpty() && resolved != m_manualCity) {
            const QString stored = m_manualCity.trimmed();
            const bool keepStreetLine = !stored.isEmpty() && TextScan::containsDigit(stored)
                                        && !TextScan::containsDigit(resolved);
            if (!keepStreetLine)
                setManualCity(resolved);
        }
        if (placeId && !placeId->isEmpty() && *placeId != m_manualPlaceId)
            setManualPlaceId(*placeId);
        if (tzOffsetHours)
            setManualTzOffsetHours(*tzOffsetHours);
        if (const QString zone = plainZone(timeZoneId); !zone.isEmpty())
            setManualTimeZoneId(zone);
    }

    flushLocationFieldsToDisk();
}

std::optional<QString> AppSettings::cityHint(const QString &text)
{
    // Typed coordinates have no town; cut at their comma they would name the
    // place by its latitude alone.
    const TypedCoordinates::Reading typed = TypedCoordinates::read(text.trimmed());
    if (typed.kind == TypedCoordinates::Reading::Kind::Accepted)
        return TypedCoordinates::shortName(typed.point);
    QStringList pieces;
    const QStringList split = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &piece : split) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    if (pieces.isEmpty())
        return std::nullopt;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype length = TextScan::characterCount(pieces[i]);
        if (!TextScan::beginsWithDigit(pieces[i]) && length >= 2 && length <= 39)
            return pieces[i];
    }
    return pieces.first();
}

QCoro::Task<bool> AppSettings::pushSavedAddressToServer()
{
    const QString clockId = ensureLocalClockId();
    const QString address = m_manualCity.trimmed();
    if (!m_useManualLocation || address.isEmpty() || !hasCoordinate(m_manualLat, m_manualLon))
        co_return false;

    QJsonObject body{{u"clock_id"_s, clockId},
                     {u"address"_s, address},
                     {u"lat"_s, m_manualLat},
                     {u"lon"_s, m_manualLon},
                     {u"device_id"_s, deviceId()}};
    if (hasManualTimezone())
        body.insert(u"tz_offset_hours"_s, m_manualTzOffsetHours);
    if (const auto city = cityHint(address); city && !city->isEmpty())
        body.insert(u"city"_s, *city);
    if (!m_manualTimeZoneId.isEmpty())
        body.insert(u"time_zone_id"_s, m_manualTimeZoneId);
    if (!m_manualPlaceId.isEmpty())
        body.insert(u"place_id"_s, m_manualPlaceId);

    const QUrl url = APIClient::serverUrl(u"/v1/clock_address"_s);
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Nothing of the store is touched after the wait: it may be gone by then.
    const QByteArray contentType = QByteArrayLiteral("application/json");
    const Http::Response response = co_await Http::post(url, json, contentType, uploadTimeout);
    co_return APIClient::acceptedReply(response.body);
}

QCoro::Task<bool> AppSettings::pullSavedAddressFromServer(bool force)
{
    const QString localClockId = ensureLocalClockId();
    const bool localComplete
        = !m_manualCity.trimmed().isEmpty() && hasCoordinate(m_manualLat, m_manualLon);
    if (localComplete && !force && TextScan::containsDigit(m_manualCity))
        co_return hasUsableFixedAddress();

    const QPointer<AppSettings> self(this);
    const QString device = deviceId();
    const std::optional<ClockAddressInfo> record
        = co_await APIClient::fetchClockAddress(localClockId, device);
    if (!self || !record || !record->found)
        co_return false;
    const QString address = record->address.value_or(QString()).trimmed();
    if (address.isEmpty() || !record->lat || !record->lon
        || !hasCoordinate(*record->lat, *record->lon))
        co_return false;

    // A complete street address here is not given up for a bare town name
    // from the server, nor is the identifier it came with taken.
    const bool keepLocal = localComplete && TextScan::containsDigit(m_manualCity)
                           && !TextScan::containsDigit(address);
    // The identifier and the address it keeps reach the disk together.
    const WriteBatch batch(*this);
    if (record->clockId && !keepLocal) {
        const QString theirs = record->clockId->trimmed().toLower();
        if (isValidClockId(theirs) && theirs != localClockId.toLower())
            setClockId(theirs);
    }
    if (keepLocal)
        co_return hasUsableFixedAddress();

    setUseManualLocation(true);
    setManualLat(*record->lat);
    setManualLon(*record->lon);
    setManualCity(address);
    // As with a picked address, nothing of the previous one carries over.
    setManualPlaceId(record->placeId.value_or(QString()));
    if (record->tzOffsetHours)
        setManualTzOffsetHours(*record->tzOffsetHours);
    else
        forgetManualTimezone();
    setManualTimeZoneId(plainZone(record->timeZoneId));
    setLastKnownLat(*record->lat);
    setLastKnownLon(*record->lon);
    flushLocationFieldsToDisk();
    co_return true;
}

QCoro::Task<bool> AppSettings::reclaimClockId(QString typed)
{
    const QString clockId = typed.trimmed().toLower();
    if (!clockId.startsWith(u"clk-"_s) || clockId.size() < 12)
        co_return false;
    setClockId(clockId);
    m_keychain.keepClockId(clockId);
    co_return co_await pullSavedAddressFromServer(true);
}
