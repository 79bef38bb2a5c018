#pragma once

#include "model/BundleModels.h"
#include "model/SideRecords.h"

#include <QJsonObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

// The client of the maker's server. It keeps no state but the user's word on
// the privacy terms: every operation gives its result or nothing, never an
// error, and several may run at once. Without a configured server, or before
// the terms are accepted, every request fails at once and the fall-backs follow.
class APIClient
{
public:
    static const APIClient &shared();

    // The one gate in front of the maker's server. Until the user accepts the
    // privacy terms no request goes there (check-in, saved address, theme,
    // branding, logos, blessings, Hijri offset, "no Street View" picture):
    // every address on it is empty, so each request ends at once in its
    // fall-back. Closed at start; the settings open it once the terms are
    // accepted. Any thread may read it.
    static void setTermsAccepted(bool accepted);
    static bool termsAccepted();

    // "/v1/theme", else the theme of a sample bundle.
    static QCoro::Task<std::optional<ThemeConfig>> fetchTheme();
    // "/v1/branding" with a logo, else the branding of a sample bundle with a
    // logo, else a branding built from whichever of the ten logo slots answer.
    static QCoro::Task<std::optional<Branding>> fetchBranding();

    // A path ("/v1/…") on the maker's server, empty when there is none or the
    // terms are not accepted; an absolute address given by the server is used
    // as it is, behind the same gate.
    static QUrl serverUrl(const QString &path);
    // The sample bundle's address: "/v1/bundle" with its fixed query.
    static QUrl sampleBundleUrl();
    static QString logoSlotPath(qint64 slot);

    // ---- Saved address --------------------------------------------------

    // The server's copy of the fixed address kept under the clock identifier.
    // Whatever the status, an answer that decodes is the record: the server
    // says "not found" with one. A coordinate or offset off the globe is missing.
    static QCoro::Task<std::optional<ClockAddressInfo>>
    fetchClockAddress(QString clockId, std::optional<QString> deviceId);
    // "/v1/clock_address" with "clock_id" as given and "device_id" trimmed,
    // the latter only when something is left; empty without a server.
    static QUrl clockAddressUrl(const QString &clockId, const std::optional<QString> &deviceId);
    // The city the presence check-in sends: nothing ("") for a text that
    // begins with a digit, which is a street line rather than a city.
    static QString presenceCheckinCity(const QString &city);

    // ---- Presence check-in ----------------------------------------------

    // Posts the check-in body to "/v1/checkin" (5 s time-out); whether the
    // server accepted it. The body is built by the clock engine.
    static QCoro::Task<bool> presenceCheckin(QJsonObject body);
    // A reply that says yes: a JSON object whose "ok" is the truth value
    // true, whatever the status.
    static bool acceptedReply(const QByteArray &body);

    // ---- Open-Meteo forecast -------------------------------------------

    // The Open-Meteo forecast: current weather and `days` days (clamped to
    // 1…16) for a place, with the "models" item only for a non-empty model.
    static QCoro::Task<std::optional<Weather>> directWeather(double lat, double lon, qint64 days,
                                                             std::optional<QString> models);
    // Fetches any address that answers in Open-Meteo's form and reads the
    // answer, whatever its HTTP status. Nothing on any failure.
    static QCoro::Task<std::optional<Weather>> parseOpenMeteoWeather(QUrl url);
    // An Open-Meteo answer ("current" and "daily" with its "time" list) as a
    // Weather whose conditions are condition keys; nothing when it is not one.
    static std::optional<Weather> readOpenMeteoWeather(const QByteArray &body);

private:
    static QCoro::Task<std::optional<ThemeConfig>> fetchThemeViaBundle();
    static QCoro::Task<std::optional<Branding>> fetchBrandingViaBundle();
    static QCoro::Task<std::optional<Branding>> probeBrandingFromLogoSlots();
    static QCoro::Task<std::optional<LogoSlot>> probeLogoSlot(qint64 slot);
};
