// The maker's server's copy of the fixed address, and the city the presence
// check-in may send.

#include "network/APIClient.h"

#include "model/PhysicalRange.h"
#include "model/TextScan.h"
#include "network/Http.h"
#include "network/QueryText.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto clockAddressTimeout = 60s;

} // namespace

QUrl APIClient::clockAddressUrl(const QString &clockId, const std::optional<QString> &deviceId)
{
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
    if (url.isEmpty())
        co_return std::nullopt;
    const Http::Response response = co_await Http::get(url, clockAddressTimeout);
    if (!response.isHttp())
        co_return std::nullopt;
    std::optional<ClockAddressInfo> info = Json::decode<ClockAddressInfo>(response.body);
    if (info) {
        info->lat = PhysicalRange::within(info->lat, PhysicalRange::latitude);
        info->lon = PhysicalRange::within(info->lon, PhysicalRange::longitude);
        info->tzOffsetHours
            = PhysicalRange::within(info->tzOffsetHours, PhysicalRange::utcOffsetHours);
    }
    co_return info;
}

QString APIClient::presenceCheckinCity(const QString &city)
{
    if (city.isEmpty() || TextScan::beginsWithDigit(city))
        return {};
    return city;
}
