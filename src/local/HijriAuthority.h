#pragma once

#include "model/Json.h"
#include "network/HijriAuthorityStore.h"

#include <QDateTime>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

// Our server is the authority on which Hijri day it is. The authority asks it
// for the Hijri date of a civil day, works out how many days that day must be
// moved for the on-device Umm al-Qura calendar to agree, and keeps that number
// as the day offset LocalHijri applies. Only a confirmed answer (status 200, a
// body that decodes) replaces the stored offset; every failure leaves it, so
// a missing server never disturbs the clock.
//
// The civil day here is LocalHijri's own (LocalHijri::civilZone()): the day
// asked about and the days added while matching are both reckoned there, so
// the offset means the same to both sides whatever the device's zone.
//
// The state lives in the cache store (network/HijriAuthorityStore.h): the
// offset under dayOffsetKey, stamped with the moment it was confirmed, and the
// answer it came from (the Gregorian and Hijri dates, the source) under
// answerKey. Earlier builds
// kept them in the settings file under the prefix "hijri.authority.".
namespace HijriAuthority {

// The server's answer.
struct RemotePayload {
    // The Hijri date the server gives.
    struct H {
        qint64 year = 0;
        qint64 month = 0;
        qint64 day = 0;
        std::optional<QString> monthName;

        static constexpr auto jsonFields()
        {
            return std::tuple{Json::field("year", &H::year), Json::field("month", &H::month),
                              Json::field("day", &H::day),
                              Json::field("month_name", &H::monthName)};
        }
        SORVANE_JSON_RECORD(H)
    };
    // The Gregorian date it answered for.
    struct G {
        qint64 year = 0;
        qint64 month = 0;
        qint64 day = 0;

        static constexpr auto jsonFields()
        {
            return std::tuple{Json::field("year", &G::year), Json::field("month", &G::month),
                              Json::field("day", &G::day)};
        }
        SORVANE_JSON_RECORD(G)
    };

    H hijri;
    G gregorian;
    std::optional<QString> source;
    // The server's own idea of the offset, in days.
    std::optional<qint64> adjusted;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("hijri", &RemotePayload::hijri),
                          Json::field("gregorian", &RemotePayload::gregorian),
                          Json::field("source", &RemotePayload::source),
                          Json::field("adjusted", &RemotePayload::adjusted)};
    }
    SORVANE_JSON_RECORD(RemotePayload)
};

// A confirmation stays good this long; until then sync asks nothing.
inline constexpr double freshSeconds = 10800;

// The day offset in force, confirming it with the server first when the last
// confirmation is 3 hours old or `force` is set. `date` is the moment whose
// civil day is asked about (the present). Never fails: any failure gives the
// stored offset (0 when there never was one) and writes nothing.
QCoro::Task<qint64> sync(std::optional<double> lat, std::optional<double> lon, QDateTime date,
                         bool force);

// "/v1/hijri_date" with "date" (DD-MM-YYYY, the civil day of `date`), then
// "lat" and "lon" when given; nothing without a server.
std::optional<QUrl> makeURL(std::optional<double> lat, std::optional<double> lon,
                            const QDateTime &date);

// The days to add to `date` for the on-device civil Hijri date to equal the
// server's: the server's own figure when it lies in −2…2 and agrees, else the
// first of 0, −1, 1, −2, 2 that agrees, else the server's figure whatever its
// size, else 0.
qint64 resolveOffset(const RemotePayload &remote, const QDateTime &date);

} // namespace HijriAuthority
