/*
 * Fetches the theme and branding from the maker's server, each through a chain of fall-backs. The
 * theme tries "/v1/theme", then the sample bundle. The branding tries "/v1/branding", then the
 * bundle, then probes ten logo slots. Every address is built by serverUrl, which returns an empty
 * URL until the terms flag is set. That flag is the only state shared between calls; it is atomic,
 * so any thread may set or read it.
 */
#include "network/APIClient.h"

#include "model/BundleModels.h"
#include "network/Endpoints.h"
#include "network/Http.h"

#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto themeTimeout = 12s;
constexpr auto bundleTimeout = 25s;
constexpr auto brandingTimeout = 15s;
constexpr auto logoHeadTimeout = 10s;
constexpr auto logoGetTimeout = 12s;

// A picture this small is a placeholder or an error, not a logo.
constexpr qint64 minimumLogoBytes = 200;

// Closed until the settings say the terms were accepted.
std::atomic<bool> termsAcceptedFlag = false;

// A missing, empty or non-numeric header is "unknown" (nothing), not zero, so callers can tell an
// absent length from a small one.
std::optional<qint64> decimal(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A body shorter than the four bytes compared never matches.
bool startsWithPngSignature(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\x89\x50\x4E\x47"));
}

// Strips every quote at either end, so "\"abc\"" gives abc. Quotes inside the text are kept.
QString trimmedQuotes(QString text)
{
    while (text.startsWith(u'"'))
        text.remove(0, 1);
    while (text.endsWith(u'"'))
        text.chop(1);
    return text;
}

} // namespace

const APIClient &APIClient::shared()
{
    // A function-local static is built once, on first use; C++ makes that first construction
    // thread-safe.
    static const APIClient client;
    return client;
}

void APIClient::setTermsAccepted(bool accepted)
{
    termsAcceptedFlag.store(accepted);
}

bool APIClient::termsAccepted()
{
    return termsAcceptedFlag.load();
}

QUrl APIClient::serverUrl(const QString &path)
{
    if (!termsAccepted())
        return {};
    // StrictMode rejects loosely formed input. Only a valid, absolute address with a host is taken
    // as given; a path such as "/v1/theme" has no host and is resolved against the configured
    // server.
    const QUrl given(path, QUrl::StrictMode);
    if (given.isValid() && !given.isRelative() && !given.host().isEmpty())
        return given;
    return Endpoints::resolve(Endpoints::server(), path);
}

QUrl APIClient::sampleBundleUrl()
{
    QUrl url = serverUrl(u"/v1/bundle"_s);
    // An empty address is passed back without a query, so the gate's emptiness survives.
    if (url.isEmpty())
        return url;
    QUrlQuery query;
    query.setQueryItems({{u"lat"_s, u"0"_s},
                         {u"lon"_s, u"0"_s},
                         {u"lang"_s, u"en"_s},
                         {u"adhan_lang"_s, u"ar"_s},
                         {u"method"_s, u"MWL"_s},
                         {u"asr"_s, u"1"_s},
                         {u"high_lat"_s, u"NightMiddle"_s},
                         {u"forecast_days"_s, u"1"_s}});
    url.setQuery(query);
    return url;
}

QString APIClient::logoSlotPath(qint64 slot)
{
    return u"/v1/logo/"_s + QString::number(slot);
}

QCoro::Task<std::optional<ThemeConfig>> APIClient::fetchTheme()
{
    const QUrl url = serverUrl(u"/v1/theme"_s);
    const Http::Response response = co_await Http::get(url, themeTimeout);
    // A failed status or a body that does not decode both drop to the bundle, not only a network
    // failure.
    if (response.isOk()) {
        if (auto theme = Json::decode<ThemeConfig>(response.body))
            co_return theme;
    }
    co_return co_await fetchThemeViaBundle();
}

QCoro::Task<std::optional<ThemeConfig>> APIClient::fetchThemeViaBundle()
{
    const QUrl url = sampleBundleUrl();
    const Http::Response response = co_await Http::get(url, bundleTimeout);
    if (!response.isOk())
        co_return std::nullopt;
    const auto bundle = Json::decode<ClockBundle>(response.body);
    if (!bundle)
        co_return std::nullopt;
    co_return bundle->theme;
}

QCoro::Task<std::optional<Branding>> APIClient::fetchBranding()
{
    const QUrl url = serverUrl(u"/v1/branding"_s);
    const Http::Response response = co_await Http::get(url, brandingTimeout);
    if (response.isOk()) {
        const auto branding = Json::decode<Branding>(response.body);
        // A branding that decodes but has logoAvailable false counts as a failure here.
        if (branding && branding->logoAvailable)
            co_return branding;
    }
    if (auto branding = co_await fetchBrandingViaBundle())
        co_return branding;
    co_return co_await probeBrandingFromLogoSlots();
}

QCoro::Task<std::optional<Branding>> APIClient::fetchBrandingViaBundle()
{
    const QUrl url = sampleBundleUrl();
    const Http::Response response = co_await Http::get(url, bundleTimeout);
    if (!response.isOk())
        co_return std::nullopt;
    const auto bundle = Json::decode<ClockBundle>(response.body);
    if (!bundle || !bundle->branding || !bundle->branding->logoAvailable)
        co_return std::nullopt;
    co_return bundle->branding;
}

QCoro::Task<std::optional<Branding>> APIClient::probeBrandingFromLogoSlots()
{
    // All ten probes are under way before the first is awaited.
    std::vector<QCoro::Task<std::optional<LogoSlot>>> probes;
    probes.reserve(10);
    for (qint64 slot = 1; slot <= 10; ++slot)
        probes.push_back(probeLogoSlot(slot));

    // The probes are awaited in slot order, and each empty answer is skipped.
    QList<LogoSlot> found;
    for (auto &probe : probes) {
        if (auto slot = co_await probe)
            found.append(*slot);
    }
    if (found.isEmpty())
        co_return std::nullopt;
    // Sorting by slot makes the first entry the lowest slot, which becomes the active logo.
    std::sort(found.begin(), found.end(),
              [](const LogoSlot &a, const LogoSlot &b) { return a.slot < b.slot; });

    // Builds a fingerprint of all slots. Slots 2 (version "abc") and 5 (no version) give
    // "2:abc|5:?".
    QStringList versions;
    for (const LogoSlot &slot : std::as_const(found))
        versions.append(QString::number(slot.slot) + u':' + slot.version.value_or(u"?"_s));

    Branding branding;
    branding.logoAvailable = true;
    branding.logoUrl = logoSlotPath(found.first().slot);
    branding.activeLogo = found.first().slot;
    // Rotation is only switched on when more than one slot answered.
    branding.rotateLogos = found.size() > 1;
    branding.logos = found;
    branding.bundleVersion = versions.join(u'|');
    co_return branding;
}

QCoro::Task<std::optional<LogoSlot>> APIClient::probeLogoSlot(qint64 slot)
{
    const QString path = logoSlotPath(slot);
    const QUrl url = serverUrl(path);
    // A HEAD request is made first, so most slots are judged from headers without downloading the
    // picture.
    const Http::Response head = co_await Http::head(url, logoHeadTimeout);
    if (!head.isOk())
        co_return std::nullopt;

    const QString contentType = head.header("Content-Type").value_or(QString()).toLower();
    if (!contentType.isEmpty() && !contentType.contains(u"image") && contentType.contains(u"json"))
        co_return std::nullopt;

    const std::optional<QString> lengthText = head.header("Content-Length");
    const std::optional<qint64> length = decimal(lengthText);
    // Only a known length below 200 rejects the slot; a missing length does not.
    if (length && *length < minimumLogoBytes)
        co_return std::nullopt;

    // The version comes from the ETag with its quotes stripped. Without one, it is the length plus
    // Last-Modified, or "len-" plus the length. With no length header either, there is no version.
    std::optional<QString> version;
    const std::optional<QString> etag = head.header("ETag");
    if (etag && !etag->isEmpty()) {
        version = trimmedQuotes(*etag);
    } else if (lengthText) {
        const std::optional<QString> lastModified = head.header("Last-Modified");
        version = lastModified ? *lengthText + u'-' + *lastModified : u"len-"_s + *lengthText;
    }

    const LogoSlot found{.slot = slot, .url = path, .version = version};
    // An image content type, or a known length above 200, is accepted without a download.
    if (contentType.contains(u"image"))
        co_return found;
    if (length && *length > minimumLogoBytes)
        co_return found;

    // Otherwise (no image type, and a length that is unknown or exactly 200) the body is
    // downloaded. It must be over 200 bytes and start with the signature bytes.
    const Http::Response get = co_await Http::get(url, logoGetTimeout);
    if (!get.isOk() || get.body.size() <= minimumLogoBytes || !startsWithPngSignature(get.body))
        co_return std::nullopt;
    LogoSlot downloaded = found;
    // A version still missing is derived from the downloaded size, e.g. "len-5120".
    if (!downloaded.version)
        downloaded.version = u"len-"_s + QString::number(get.body.size());
    co_return downloaded;
}
