// The presence check-in: the clock tells the maker's server it runs, and
// roughly where (a town and a country when they can be told, else
// coordinates). Every failure is silent; the next occasion tries again.

#include "engine/ClockViewModel.h"

#include "model/TextScan.h"
#include "network/APIClient.h"
#include "network/NetworkPathProbe.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// How long the reachability test may take to decide.
constexpr double onlineProbeSeconds = 0.35;
// After an accepted check-in, the next waits this long.
constexpr std::chrono::milliseconds checkinSpacing{20'000};
// A coordinate this close to 0 is no coordinate.
constexpr double knownCoordinate = 0.001;

// A piece is a country name only when its lowercased text equals one of these exactly. "USA"
// counts; "Springfield USA" does not.
const QStringList countryWords{u"canada"_s,
                               u"united states"_s,
                               u"united states of america"_s,
                               u"usa"_s,
                               u"us"_s,
                               u"uk"_s,
                               u"united kingdom"_s,
                               u"australia"_s,
                               u"pakistan"_s,
                               u"india"_s};

// Matches a street-type word as a whole word, in any case. Alone it does not make a street:
// looksLikeStreetAddress also needs a comma or a digit, so "Grove City" stays a town.
const QRegularExpression &streetWord()
{
    // Compiled on the first call and reused after that.
    static const QRegularExpression pattern(
        u"\\b(st|street|ave|avenue|rd|road|blvd|boulevard|dr|drive|ln|lane|ct|court|way|hwy|"
        "highway|pkwy|parkway|pl|place|ter|terrace|cres|crescent|close|trail|landing|grove|"
        "circle|cir|loop|row|alley|gate)\\b"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A state code and a postal code: "IL 62701".
const QRegularExpression &stateAndPostcode()
{
    // Two capital letters at the start, then white space. "IL 62701" matches. "il 62701" does not,
    // and neither does a bare "IL", which isTwoLetters catches.
    static const QRegularExpression pattern(u"^[A-Z]{2}\\s+"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A Canadian postal code: "M5V 3L9".
const QRegularExpression &letterDigitLetter()
{
    // Case-insensitive and anchored at the start, so "M5V 3L9" and "m5v 3l9" both match.
    static const QRegularExpression pattern(u"^[A-Z]\\d[A-Z]"_s,
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Counts characters through TextScan rather than UTF-16 units, then needs every code point to be a
// letter. "IL" passes, "I1" fails, and "ILL" fails on the count.
bool isTwoLetters(const QString &text)
{
    if (TextScan::characterCount(text) != 2)
        return false;
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.cbegin(), codePoints.cend(),
                       [](uint c) { return QChar::isLetter(char32_t(c)); });
}

// A piece of an address that may stand for its town.
bool isCityPiece(const QString &piece)
{
    // A leading digit rejects house numbers and bare postal codes such as "62701".
    if (TextScan::beginsWithDigit(piece) || countryWords.contains(piece.toLower()))
        return false;
    // An all-capital two-letter piece is taken as a state or country code. "Il" goes on to the
    // next tests.
    if (isTwoLetters(piece) && piece == piece.toUpper())
        return false;
    if (stateAndPostcode().match(piece).hasMatch() || letterDigitLetter().match(piece).hasMatch())
        return false;
    // A piece that passes every earlier test is a town candidate unless it looks like a street
    // address.
    return !ClockViewModel::looksLikeStreetAddress(piece);
}

// The text trimmed of white space and line breaks; none when nothing is left.
std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString t = text->trimmed();
    // A text of only white space becomes none, like a missing one.
    return t.isEmpty() ? std::nullopt : std::optional(std::move(t));
}

std::optional<double> keptCoordinate(std::optional<double> value)
{
    // Drops NaN, infinities and anything within 0.001 of zero. 0.0005 gives none; -73.98 is kept.
    if (value && std::isfinite(*value) && std::fabs(*value) > knownCoordinate)
        return value;
    return std::nullopt;
}

} // namespace

QCoro::Task<> ClockViewModel::presencePing(AppSettings &settings, std::optional<double> lat,
                                           std::optional<double> lon, BundleRef bundle, bool force)
{
    // Offline, or undecided within 0.35 s: gives up before anything is built, and the last-ping
    // time is left unchanged.
    if (!co_await NetworkPathProbe::isOnline(onlineProbeSeconds))
        co_return;
    // Only an accepted check-in sets m_lastPresencePingAt, so a failed one never delays the next.
    // force skips this spacing but not the online test.
    if (!force && m_lastPresencePingAt
        && Clock::shared().monotonicNow() - *m_lastPresencePingAt < checkinSpacing)
        co_return;

    // An invalid bundle argument falls back to the view model's current bundle.
    const BundleRef shown = bundle.isValid() ? bundle : m_bundle;
    // Each coordinate comes from the argument, else the view model's last fix, else the value
    // stored in settings. The stored value is always present, and keptCoordinate later drops a
    // zero.
    if (!lat)
        lat = m_lastLat ? m_lastLat : std::optional(settings.lastKnownLat());
    if (!lon)
        lon = m_lastLon ? m_lastLon : std::optional(settings.lastKnownLon());

    std::optional<QString> citySource;
    // The bundle's city comes first. A manual city is used only when manual location is on and
    // that city is not empty.
    if (shown.isValid() && shown->location.city)
        citySource = shown->location.city;
    else if (settings.useManualLocation() && !settings.manualCity().isEmpty())
        citySource = settings.manualCity();
    const std::optional<QString> city = coarseCityName(citySource);
    // The bundle's country code wins. Without one, the country is guessed from the city text.
    // Either way the result becomes two capital letters or none.
    const std::optional<QString> country = normalizeCountryCode(
        shown.isValid() && shown->location.countryCode ? shown->location.countryCode
                                                       : coarseCountryCode(citySource));
    // A town says enough: coordinates go only where no town is known.
    if (city) {
        // With a town found, the coordinates are dropped. If presenceCheckinCity later turns that
        // town into an empty text, neither a city nor coordinates are sent.
        lat.reset();
        lon.reset();
    } else {
        lat = keptCoordinate(lat);
        lon = keptCoordinate(lon);
    }

    QJsonObject body{{u"device_id"_s, settings.deviceId()},
                     {u"clock_id"_s, settings.ensureLocalClockId()},
                     {u"platform"_s, u"linux"_s},
                     {u"app_version"_s, appVersion()},
                     {u"lang"_s, settings.lang()}};
    // An empty result means the body carries no "city" key at all.
    const QString sentCity = APIClient::presenceCheckinCity(city.value_or(QString()).trimmed());
    if (!sentCity.isEmpty())
        body.insert(u"city"_s, sentCity);
    const QString sentCountry = country.value_or(QString()).trimmed();
    if (!sentCountry.isEmpty())
        body.insert(u"country"_s, sentCountry.toUpper());
    // Coordinates go only as a pair, and only when no city is sent.
    if (sentCity.isEmpty() && lat && lon) {
        body.insert(u"lat"_s, *lat);
        body.insert(u"lon"_s, *lon);
    }
    body.insert(u"display_name"_s, AppSettings::sanitizeDisplayName(settings.displayName()));

    // A refused or failed check-in returns without stamping the time or the registration flag, so
    // the next occasion retries at once.
    if (!co_await APIClient::presenceCheckin(body))
        co_return;
    // A monotonic time, so a change of wall clock cannot shorten or stretch the spacing.
    m_lastPresencePingAt = Clock::shared().monotonicNow();
    settings.setHasRegisteredWithServer(true);
}

QString ClockViewModel::appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    // Used when the application has set no version.
    return version.isEmpty() ? u"0.1.0"_s : version;
}

bool ClockViewModel::looksLikeStreetAddress(const std::optional<QString> &text)
{
    // None, or only white space, is not an address.
    const std::optional<QString> t = trimmedText(text);
    if (!t)
        return false;
    if (TextScan::beginsWithDigit(*t))
        return true;
    // "Oak Lane, Springfield" and "12 Oak Lane" count as streets; "Oak Lane" alone does not.
    if (streetWord().match(*t).hasMatch())
        return t->contains(u',') || TextScan::containsDigit(*t);
    return false;
}

std::optional<QString> ClockViewModel::coarseCityName(const std::optional<QString> &text)
{
    const std::optional<QString> t = trimmedText(text);
    if (!t)
        return std::nullopt;
    QStringList pieces;
    // Splits on commas and trims each piece, dropping pieces that come out empty.
    for (const QString &piece : t->split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    if (pieces.size() < 2)
        return looksLikeStreetAddress(t) ? std::nullopt : t;
    for (const QString &piece : std::as_const(pieces)) {
        // The first acceptable piece wins. For "10 High Street, Leeds, UK", the first piece starts
        // with a digit, so the result is "Leeds".
        if (isCityPiece(piece))
            return piece;
    }
    // For example "IL 62701, USA", where every piece is rejected.
    return std::nullopt;
}

std::optional<QString> ClockViewModel::coarseCountryCode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->toLower();
    struct Test {
        bool holds;
        const char16_t *code;
    };
    // Lowercased substring tests, taken in order, and the first that holds decides. "Indiana,
    // United States" gives US because the United States test comes before india. "us" and "uk"
    // count only as the whole text.
    const Test tests[] = {
        {t.contains(u"canada"), u"CA"},
        {t.contains(u"united states"), u"US"},
        {t.contains(u", usa"), u"US"},
        {t.endsWith(u"usa"), u"US"},
        {t == u"us", u"US"},
        {t.contains(u"u.s."), u"US"},
        {t.contains(u"united kingdom"), u"GB"},
        {t == u"uk", u"GB"},
        {t.contains(u"great britain"), u"GB"},
        {t.contains(u"pakistan"), u"PK"},
        {t.contains(u"india"), u"IN"},
        {t.contains(u"australia"), u"AU"},
    };
    for (const Test &test : tests) {
        if (test.holds)
            return QString::fromUtf16(test.code);
    }
    return std::nullopt;
}

std::optional<QString> ClockViewModel::normalizeCountryCode(const std::optional<QString> &text)
{
    const std::optional<QString> t = trimmedText(text);
    if (!t)
        return std::nullopt;
    // Any two letters are taken as a code and upper-cased ("gb" becomes "GB"). Anything longer
    // goes to the name guess ("Canada" becomes "CA").
    if (isTwoLetters(*t))
        return t->toUpper();
    return coarseCountryCode(t);
}
