// The maker's server's copy of the fixed address, and the presence check-in.

#include "network/APIClient.h"

#include "model/PhysicalRange.h"
#include "model/TextScan.h"
#include "network/Http.h"
#include "network/QueryText.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto clockAddressTimeout = 60s;
constexpr auto checkinTimeout = 5s;

} // namespace

QUrl APIClient::clockAddressUrl(const QString &clockId, const std::optional<QString> &deviceId)
{
    // clock_id is always sent, even when it is empty.
    QueryText::Items items{{u"clock_id"_s, clockId}};
    if (deviceId) {
        const QString trimmed = deviceId->trimmed();
        if (!trimmed.isEmpty())
            items.append({u"device_id"_s, trimmed});
    }
    return QueryText::withItems(serverUrl(u"/v1/clock_address"_s), items);
}

QCoro::Task<std::optional<ClockAddressInfo>>
APIClient::fetchClockAddress(QString clockId, std::optional<QString> deviceId)
{
    const QUrl url = clockAddressUrl(clockId, deviceId);
    // An empty address means no server or terms not yet accepted; the fetch ends without a
    // request.
    if (url.isEmpty())
        co_return std::nullopt;
    const Http::Response response = co_await Http::get(url, clockAddressTimeout);
    // isHttp rather than isOk: a "not found" status with a decodable body is still returned as the
    // record.
    if (!response.isHttp())
        co_return std::nullopt;
    std::optional<ClockAddressInfo> info = Json::decode<ClockAddressInfo>(response.body);
    if (info) {
        // Each value is passed through its physical range, so a latitude of 120 becomes missing
        // instead of a place off the globe.
        info->lat = PhysicalRange::within(info->lat, PhysicalRange::latitude);
        info->lon = PhysicalRange::within(info->lon, PhysicalRange::longitude);
        info->tzOffsetHours
            = PhysicalRange::within(info->tzOffsetHours, PhysicalRange::utcOffsetHours);
    }
    co_return info;
}

QString APIClient::presenceCheckinCity(const QString &city)
{
    // A city such as "12 High Street" begins with a digit and is sent as empty.
    if (city.isEmpty() || TextScan::beginsWithDigit(city))
        return {};
    return city;
}

bool APIClient::acceptedReply(const QByteArray &body)
{
    const QJsonDocument reply = QJsonDocument::fromJson(body);
    // Invalid JSON or a non-object gives an undefined value. The string "true" is not a boolean,
    // so {"ok":"true"} is refused.
    const QJsonValue ok = reply.isObject() ? reply.object().value(u"ok"_s) : QJsonValue();
    return ok.isBool() && ok.toBool();
}

QCoro::Task<bool> APIClient::presenceCheckin(QJsonObject body)
{
    const QUrl url = serverUrl(u"/v1/checkin"_s);
    if (url.isEmpty())
        co_return false;
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const QByteArray contentType = QByteArrayLiteral("application/json");
    const Http::Response response = co_await Http::post(url, json, contentType, checkinTimeout);
    // The status is ignored; only the body's "ok" decides.
    co_return acceptedReply(response.body);
}
