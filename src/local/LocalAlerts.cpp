/*
 * Gathers local alerts for a place. Scope names are normalized and mapped to fetch radii, display
 * radii and box half-sizes. Country and continent boxes, place-name lists, and US and Canadian
 * subdivision names let the code infer which country or state a place text or point belongs to.
 * Helpers compute great-circle distance and unpack GeoJSON feature lists. fetch() either reuses
 * the cached entry for scope and place, or asks the weather and earthquake services at once. A
 * service that fails is replaced by its last stored alerts, and only answers both services gave
 * are cached.
 */
#include "local/LocalAlertsPrivate.h"

#include "network/NetworkDiscipline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace LocalAlerts {

namespace {

// Spaces and tabs only: a scope typed with a line break stays unknown.
QString trimmedOfBlanks(const QString &text)
{
    // Both ends are narrowed with two indices; only ' ' and '\t' count, whereas QString::trimmed
    // would also strip line breaks.
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool containsAny(const QString &text, const QStringList &needles)
{
    return std::any_of(needles.begin(), needles.end(),
                       [&](const QString &needle) { return text.contains(needle); });
}

} // namespace

// --- Scopes -------------------------------------------------------------------

QString normalizeScope(const QString &scope)
{
    // Lowercased before trimming, so " State " becomes "province"; any other text, including an
    // empty one, falls back to "city".
    const QString t = trimmedOfBlanks(scope.toLower());
    if (t == u"state")
        return u"province"_s;
    static const QStringList known{u"city"_s, u"province"_s, u"region"_s, u"country"_s,
                                   u"continent"_s};
    return known.contains(t) ? t : u"city"_s;
}

const QMap<QString, double> &fetchRadiusKm()
{
    // Keyed by the five scopes normalizeScope can return.
    static const QMap<QString, double> radii{{u"city"_s, 75},
                                             {u"province"_s, 450},
                                             {u"region"_s, 350},
                                             {u"country"_s, 4500},
                                             {u"continent"_s, 8000}};
    return radii;
}

const QMap<QString, double> &ecBBoxDeg()
{
    static const QMap<QString, double> halfSizes{{u"city"_s, 0.6},
                                                 {u"province"_s, 4},
                                                 {u"region"_s, 2.5},
                                                 {u"country"_s, 25},
                                                 {u"continent"_s, 40}};
    return halfSizes;
}

// Only city, province and region are limited, with the same figures as fetchRadiusKm; country,
// continent and any other text give nothing.
std::optional<double> displayRadiusKm(const QString &scope)
{
    if (scope == u"city")
        return 75;
    if (scope == u"province")
        return 450;
    if (scope == u"region")
        return 350;
    return std::nullopt;
}

bool withinDisplayRadius(const QString &scope, std::optional<double> distanceKm)
{
    const std::optional<double> limit = displayRadiusKm(scope);
    // Passes when the scope has no limit or the distance is unknown. The bound is inclusive: a
    // city alert at 75 km passes, one at 80 km does not.
    return !limit || !distanceKm || *distanceKm <= *limit;
}

QString cacheKey(const QString &normalizedScope, double lat, double lon)
{
    // The scope must already be normalized, so "State" and "province" share one cache entry for
    // the same place key.
    return u"alerts."_s + normalizedScope + u'.' + NetworkDiscipline::placeKey(lat, lon);
}

// --- Geography ----------------------------------------------------------------

const QList<QPair<QString, BBox>> &countryBBox()
{
    // A list rather than a map keeps this order, which inferCountry's stable sort uses to break
    // ties between boxes of equal area.
    static const QList<QPair<QString, BBox>> boxes{
        {u"us"_s, {24.4, 49.5, -125.0, -66.9}},  {u"mx"_s, {14.5, 32.7, -118.5, -86.5}},
        {u"ca"_s, {41.7, 83.1, -141.0, -52.6}},  {u"gt"_s, {13.7, 17.8, -92.3, -88.2}},
        {u"cu"_s, {19.8, 23.3, -85.0, -74.1}},   {u"br"_s, {-33.8, 5.3, -73.9, -34.8}},
        {u"gb"_s, {49.8, 60.9, -8.7, 1.8}},      {u"au"_s, {-43.7, -10.0, 112.9, 153.7}},
        {u"jp"_s, {24.0, 45.6, 122.9, 146.0}},   {u"in"_s, {6.7, 35.5, 68.1, 97.4}},
        {u"sa"_s, {16.3, 32.2, 34.5, 55.7}},     {u"eg"_s, {22.0, 31.7, 24.7, 36.9}},
        {u"tr"_s, {35.8, 42.1, 25.7, 44.8}},     {u"id"_s, {-11.0, 6.1, 95.0, 141.0}},
        {u"nz"_s, {-47.3, -34.0, 166.0, 179.0}}, {u"za"_s, {-34.9, -22.1, 16.4, 32.9}},
    };
    return boxes;
}

const QMap<QString, BBox> &continentBBox()
{
    static const QMap<QString, BBox> boxes{
        {u"north_america"_s, {7.0, 83.5, -170.0, -50.0}},
        {u"south_america"_s, {-56.0, 13.0, -82.0, -34.0}},
        {u"europe"_s, {34.0, 72.0, -25.0, 45.0}},
        {u"asia"_s, {-11.0, 55.0, 25.0, 180.0}},
        {u"africa"_s, {-35.0, 38.0, -18.0, 52.0}},
        {u"oceania"_s, {-50.0, 0.0, 110.0, 180.0}},
    };
    return boxes;
}

const QList<QPair<QString, QStringList>> &continentCountries()
{
    // continent() returns the first list holding a code, so list order decides for any code placed
    // in two lists.
    static const QList<QPair<QString, QStringList>> lists{
        {u"north_america"_s,
         u"us ca mx gt bz sv hn ni cr pa cu do ht jm tt bs bb ag gd kn lc vc dm pr"_s.split(u' ')},
        {u"south_america"_s, u"br ar cl co pe ve ec bo py uy gy sr gf"_s.split(u' ')},
        {u"europe"_s, u"gb ie fr de es it pt nl be ch at pl se no fi dk cz sk hu ro bg gr ua ru "
                      "tr is ee lv lt"_s.split(u' ')},
        {u"asia"_s, u"cn jp kr in pk bd id my th vn ph sg sa ae qa kw om bh ir iq il jo lb sy af "
                    "np lk mm kh la mn tw hk"_s.split(u' ')},
        {u"africa"_s, u"eg ng za ma dz tn ly sd et ke tz ug gh ci sn cm ao mz zw bw"_s.split(u' ')},
        {u"oceania"_s, u"au nz pg fj sb vu nc pf"_s.split(u' ')},
    };
    return lists;
}

// Order matters: inferCountry returns the first code whose names appear in the text. mx comes
// before us, so "new mexico" would match mx's " mexico", which is why inferCountry tests that name
// first.
const QList<QPair<QString, QStringList>> &countryPlaceNames()
{
    // The last two Mexican names start with a comma and a blank on purpose.
    static const QList<QPair<QString, QStringList>> names{
        {u"mx"_s,
         {u"mexico city"_s, u"baja california"_s, u"oaxaca"_s, u"chiapas"_s, u"guerrero"_s,
          u"michoacan"_s, u"michoac\u00e1n"_s, u"jalisco"_s, u"sinaloa"_s, u"veracruz"_s,
          u"colima"_s, u"petatl\u00e1n"_s, u"petatlan"_s, u"m\u00e9xico"_s, u", mexico"_s,
          u" mexico"_s}},
        {u"ca"_s,
         {u"canada"_s, u"british columbia"_s, u"alberta"_s, u"saskatchewan"_s, u"manitoba"_s,
          u"ontario"_s, u"quebec"_s, u"qu\u00e9bec"_s, u"yukon"_s, u"nunavut"_s,
          u"newfoundland"_s}},
        {u"us"_s,
         {u"united states"_s, u"usa"_s, u"u.s."_s, u"alaska"_s, u"hawaii"_s, u"new mexico"_s}},
        {u"gt"_s, {u"guatemala"_s}},
        {u"cu"_s, {u"cuba"_s}},
        {u"cl"_s, {u"chile"_s}},
        {u"pe"_s, {u"peru"_s, u"per\u00fa"_s}},
        {u"ec"_s, {u"ecuador"_s}},
        {u"co"_s, {u"colombia"_s}},
        {u"ar"_s, {u"argentina"_s}},
        {u"br"_s, {u"brazil"_s, u"brasil"_s}},
        {u"jp"_s, {u"japan"_s}},
        {u"id"_s, {u"indonesia"_s}},
        {u"ph"_s, {u"philippines"_s}},
        {u"nz"_s, {u"new zealand"_s}},
        {u"au"_s, {u"australia"_s}},
        {u"ru"_s, {u"russia"_s}},
        {u"cn"_s, {u"china"_s}},
        {u"in"_s, {u"india"_s}},
        {u"pk"_s, {u"pakistan"_s}},
        {u"tr"_s, {u"turkey"_s, u"t\u00fcrkiye"_s, u"turkiye"_s}},
        {u"ir"_s, {u"iran"_s}},
        {u"af"_s, {u"afghanistan"_s}},
        {u"is"_s, {u"iceland"_s}},
        {u"gl"_s, {u"greenland"_s}},
    };
    return names;
}

const QSet<QString> &usStateAbbrevs()
{
    // Built once from the upper-case list for quick lookups; it includes territories that
    // usStateToAbbrev has no names for.
    static const QSet<QString> codes = [] {
        const QStringList list
            = u"AL AK AZ AR CA CO CT DE FL GA HI ID IL IN IA KS KY LA ME MD MA MI MN MS MO MT NE "
              "NV NH NJ NM NY NC ND OH OK OR PA RI SC SD TN TX UT VT VA WA WV WI WY DC PR VI GU "
              "AS MP"_s.split(u' ');
        return QSet<QString>(list.begin(), list.end());
    }();
    return codes;
}

const QMap<QString, QString> &usStateToAbbrev()
{
    // Keys are lowercase full names, so lookups must lowercase first.
    static const QMap<QString, QString> codes{
        {u"alabama"_s, u"AL"_s},
        {u"alaska"_s, u"AK"_s},
        {u"arizona"_s, u"AZ"_s},
        {u"arkansas"_s, u"AR"_s},
        {u"california"_s, u"CA"_s},
        {u"colorado"_s, u"CO"_s},
        {u"connecticut"_s, u"CT"_s},
        {u"delaware"_s, u"DE"_s},
        {u"florida"_s, u"FL"_s},
        {u"georgia"_s, u"GA"_s},
        {u"hawaii"_s, u"HI"_s},
        {u"idaho"_s, u"ID"_s},
        {u"illinois"_s, u"IL"_s},
        {u"indiana"_s, u"IN"_s},
        {u"iowa"_s, u"IA"_s},
        {u"kansas"_s, u"KS"_s},
        {u"kentucky"_s, u"KY"_s},
        {u"louisiana"_s, u"LA"_s},
        {u"maine"_s, u"ME"_s},
        {u"maryland"_s, u"MD"_s},
        {u"massachusetts"_s, u"MA"_s},
        {u"michigan"_s, u"MI"_s},
        {u"minnesota"_s, u"MN"_s},
        {u"mississippi"_s, u"MS"_s},
        {u"missouri"_s, u"MO"_s},
        {u"montana"_s, u"MT"_s},
        {u"nebraska"_s, u"NE"_s},
        {u"nevada"_s, u"NV"_s},
        {u"new hampshire"_s, u"NH"_s},
        {u"new jersey"_s, u"NJ"_s},
        {u"new mexico"_s, u"NM"_s},
        {u"new york"_s, u"NY"_s},
        {u"north carolina"_s, u"NC"_s},
        {u"north dakota"_s, u"ND"_s},
        {u"ohio"_s, u"OH"_s},
        {u"oklahoma"_s, u"OK"_s},
        {u"oregon"_s, u"OR"_s},
        {u"pennsylvania"_s, u"PA"_s},
        {u"rhode island"_s, u"RI"_s},
        {u"south carolina"_s, u"SC"_s},
        {u"south dakota"_s, u"SD"_s},
        {u"tennessee"_s, u"TN"_s},
        {u"texas"_s, u"TX"_s},
        {u"utah"_s, u"UT"_s},
        {u"vermont"_s, u"VT"_s},
        {u"virginia"_s, u"VA"_s},
        {u"washington"_s, u"WA"_s},
        {u"west virginia"_s, u"WV"_s},
        {u"wisconsin"_s, u"WI"_s},
        {u"wyoming"_s, u"WY"_s},
        {u"district of columbia"_s, u"DC"_s},
        {u"puerto rico"_s, u"PR"_s},
    };
    return codes;
}

const QMap<QString, QString> &usAbbrevToState()
{
    // Each code appears once in the forward map, so no name is overwritten; codes without a name,
    // such as GU, have no entry here.
    static const QMap<QString, QString> names = [] {
        QMap<QString, QString> reverse;
        const QMap<QString, QString> &forward = usStateToAbbrev();
        for (auto it = forward.begin(); it != forward.end(); ++it)
            reverse.insert(it.value(), it.key());
        return reverse;
    }();
    return names;
}

const QStringList &usStateNamesAndAbbrevs()
{
    // Lowercase names followed by lowercase codes, e.g. "texas" and "tx", so they can be matched
    // against lowercased place text.
    static const QStringList texts = [] {
        QStringList all = usStateToAbbrev().keys();
        for (const QString &code : usStateAbbrevs())
            all.append(code.toLower());
        return all;
    }();
    return texts;
}

const QMap<QString, QString> &caProvinceToAbbrev()
{
    // Pairs each name with the code at the same index in caProvinceNames, so the two lists must
    // keep the same length and order; both Newfoundland names map to NL and both Quebec spellings
    // to QC.
    static const QMap<QString, QString> codes = [] {
        QMap<QString, QString> map;
        const QStringList abbrevs{u"AB"_s, u"BC"_s, u"MB"_s, u"NB"_s, u"NL"_s,
                                  u"NL"_s, u"NT"_s, u"NS"_s, u"NU"_s, u"ON"_s,
                                  u"PE"_s, u"QC"_s, u"QC"_s, u"SK"_s, u"YT"_s};
        const QStringList &names = caProvinceNames();
        for (qsizetype i = 0; i < names.size(); ++i)
            map.insert(names[i], abbrevs[i]);
        return map;
    }();
    return codes;
}

const QStringList &caProvinceNames()
{
    static const QStringList names{u"alberta"_s,
                                   u"british columbia"_s,
                                   u"manitoba"_s,
                                   u"new brunswick"_s,
                                   u"newfoundland"_s,
                                   u"newfoundland and labrador"_s,
                                   u"northwest territories"_s,
                                   u"nova scotia"_s,
                                   u"nunavut"_s,
                                   u"ontario"_s,
                                   u"prince edward island"_s,
                                   u"quebec"_s,
                                   u"qu\u00e9bec"_s,
                                   u"saskatchewan"_s,
                                   u"yukon"_s};
    return names;
}

QString continent(const QString &countryCode)
{
    const QString code = countryCode.toLower();
    // Matches the lowercase code against each list in order; an unknown or empty code gives
    // "global".
    for (const auto &[key, codes] : continentCountries()) {
        if (codes.contains(code))
            return key;
    }
    return u"global"_s;
}

std::optional<QString> inferCountry(const std::optional<QString> &place, std::optional<double> qlat,
                                    std::optional<double> qlon)
{
    if (place) {
        const QString p = place->toLower();
        // Tested first because "new mexico" also contains mx's " mexico", and mx is checked before
        // us.
        if (p.contains(u"new mexico"))
            return u"us"_s;
        for (const auto &[code, names] : countryPlaceNames()) {
            if (containsAny(p, names))
                return code;
        }
        // Catches "mexico" with no leading blank, e.g. the bare word, which the listed names miss.
        if (p.endsWith(u"mexico") || p.contains(u", mexico"))
            return u"mx"_s;
        // "…, CA" at the end names a state by its postal code. (One compiled
        // pattern per thread: alerts are gathered off the main thread.)
        thread_local const QRegularExpression trailingCode(
            u",\\s*([a-z]{2})\\s*$"_s, QRegularExpression::UseUnicodePropertiesOption);
        // The text is already lowercased, so the pattern takes lowercase letters and the capture
        // is uppercased for the lookup: "sacramento, ca" gives "CA", hence us.
        const QRegularExpressionMatch match = trailingCode.match(p);
        if (match.hasMatch() && usStateAbbrevs().contains(match.captured(1).toUpper()))
            return u"us"_s;
        const QMap<QString, QString> &states = usStateToAbbrev();
        for (auto it = states.begin(); it != states.end(); ++it) {
            // endsWith catches a bare or trailing state name ("austin texas"); the ", " form
            // catches one followed by more text.
            if (p.endsWith(it.key()) || p.contains(u", "_s + it.key()))
                return u"us"_s;
        }
        // Tested after the US names, so text naming both a state and a province goes to us.
        if (containsAny(p, caProvinceNames()))
            return u"ca"_s;
    }
    // Coordinates are used only when the text gave no answer, and both are needed.
    if (!qlat || !qlon)
        return std::nullopt;

    // The smallest box wins, so a point in both the US and the Canadian box is American.
    QList<QPair<QString, BBox>> holding;
    for (const auto &row : countryBBox()) {
        if (row.second.contains(*qlat, *qlon))
            holding.append(row);
    }
    if (holding.isEmpty())
        return std::nullopt;
    // Sorted by BBox::area so the smallest enclosing box comes first; equal areas keep table
    // order.
    std::stable_sort(holding.begin(), holding.end(), [](const auto &a, const auto &b) {
        return a.second.area() < b.second.area();
    });
    return holding.first().first;
}

bool sameCountry(const QString &countryCode, const std::optional<QString> &place,
                 std::optional<double> qlat, std::optional<double> qlon)
{
    const QString cc = countryCode.toLower();
    // An empty country code rejects nothing.
    if (cc.isEmpty())
        return true;
    // Inference wins whenever it gives an answer: "lyon, france" with code "fr" falls through, but
    // "tokyo, japan" with "fr" is rejected.
    if (const std::optional<QString> inferred = inferCountry(place, qlat, qlon))
        return *inferred == cc;
    if (qlat && qlon) {
        // Reached with coordinates only when the point lies in no listed box, since inference
        // would have answered otherwise; so a country that has a box is rejected, and one without
        // a box passes.
        for (const auto &[code, box] : countryBBox()) {
            if (code == cc)
                return box.contains(*qlat, *qlon);
        }
    }
    if (place) {
        const QString p = place->toLower();
        for (const auto &[code, names] : countryPlaceNames()) {
            if (code != cc && containsAny(p, names))
                return false;
        }
    }
    return true;
}

QStringList admin1MatchKeys(const QString &admin1, const QString &countryCode)
{
    Q_UNUSED(countryCode)
    const QString a = admin1.trimmed();
    const QString lower = a.toLower();
    const QString upper = a.toUpper();
    QStringList keys{lower};
    // A full state name adds its code: "Texas" gives "texas" and "tx".
    if (const auto code = usStateToAbbrev().constFind(lower); code != usStateToAbbrev().cend()) {
        keys.append(code->toLower());
    } else if (usStateAbbrevs().contains(upper)) {
        keys.append(lower);
        if (const auto name = usAbbrevToState().constFind(upper); name != usAbbrevToState().cend())
            keys.append(*name);
    }
    // Canadian names are matched whatever the country: "Quebec" gives "quebec" and "qc".
    if (const auto code = caProvinceToAbbrev().constFind(lower);
        code != caProvinceToAbbrev().cend())
        keys.append(code->toLower());
    keys.removeDuplicates();
    return keys;
}

bool sameAdmin1(const std::optional<QString> &admin1, const QString &countryCode,
                const std::optional<QString> &place)
{
    // A missing or empty region or place cannot contradict anything, so it passes.
    if (!admin1 || admin1->isEmpty() || !place || place->isEmpty())
        return true;
    const QStringList keys = admin1MatchKeys(*admin1, countryCode);
    const QString p = place->toLower();
    if (containsAny(p, keys))
        return true;

    QStringList others;
    // Outside the US and Canada there is no list of rivals, so a place that does not name the
    // region still passes.
    if (countryCode == u"us")
        others = usStateNamesAndAbbrevs();
    else if (countryCode == u"ca")
        others = caProvinceNames();
    else
        return true;
    // The region's own keys are removed so they don't count against it. For admin1 "Texas",
    // "tulsa, oklahoma" names another state and fails.
    others.removeIf([&](const QString &text) { return keys.contains(text); });
    return !containsAny(p, others);
}

double haversineKm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double toRadians = std::numbers::pi / 180.0;
    const double phi1 = lat1 * toRadians;
    const double phi2 = lat2 * toRadians;
    const double halfDPhi = (phi2 - phi1) / 2.0;
    const double halfDLambda = (lon2 - lon1) * toRadians / 2.0;
    const double a
        = std::sin(halfDPhi) * std::sin(halfDPhi)
          + std::cos(phi1) * std::cos(phi2) * std::sin(halfDLambda) * std::sin(halfDLambda);
    // 12742 km is twice Earth's mean radius; the min keeps rounding above 1 out of asin. (0,0) to
    // (0,1) gives about 111.2 km.
    return 12742.0 * std::asin(std::min(std::sqrt(a), 1.0));
}

std::optional<QList<QJsonObject>> featureObjects(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A parse error or a root that is not an object gives nothing.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue features = document.object().value("features"_L1);
    if (!features.isArray())
        return std::nullopt;
    QList<QJsonObject> objects;
    for (const QJsonValue &feature : features.toArray()) {
        // One feature that is not an object rejects the whole body instead of being skipped.
        if (!feature.isObject())
            return std::nullopt;
        objects.append(feature.toObject());
    }
    return objects;
}

// --- The fetch ------------------------------------------------------------------

namespace {

// Nothing when the country's service failed; a list, maybe empty, otherwise.
QCoro::Task<std::optional<QList<Alert>>> weatherAlerts(double lat, double lon,
                                                       std::optional<QString> countryCode,
                                                       std::optional<QString> admin1, QString scope)
{
    // Lowercased so "US" and "us" match; an absent code becomes empty and falls to the empty list.
    const QString country = countryCode.value_or(QString()).toLower();
    if (country == u"us") {
        const std::optional<QList<Alert>> alerts = co_await nws(lat, lon);
        if (!alerts)
            co_return std::nullopt;
        // An NWS failure passes on as nothing; a success is narrowed to the scope and region.
        co_return filterWeatherByScope(*alerts, scope, admin1, countryCode);
    }
    if (country == u"ca")
        co_return co_await environmentCanada(lat, lon, admin1, scope);
    // Other countries have no weather service here; an empty list counts as a success, so the
    // entry can be cached.
    co_return QList<Alert>{};
}

} // namespace

QCoro::Task<QList<Alert>> fetch(double lat, double lon, std::optional<QString> countryCode,
                                std::optional<QString> admin1, QString scope, qint64 maxAgeHours,
                                bool force)
{
    const QString s = normalizeScope(scope);
    const QString key = cacheKey(s, lat, lon);
    const std::optional<CachedAlerts> stored = NetworkDiscipline::loadCodable<CachedAlerts>(key);
    // The stored entry must decode and canReuse must allow it; otherwise both services are asked.
    if (stored && NetworkDiscipline::canReuse(key, maxAgeHours, force))
        co_return stored->items;

    // Both services are asked before either answer is awaited.
    auto weatherChild = weatherAlerts(lat, lon, countryCode, admin1, s);
    auto quakeChild = earthquakes(lat, lon, countryCode, admin1, s);
    const std::optional<QList<Alert>> weather = co_await std::move(weatherChild);
    const std::optional<QList<Alert>> quakes = co_await std::move(quakeChild);

    // A service that failed says nothing about its alerts: what it said last
    // stands in for it, so its warnings do not vanish and come back between
    // builds.
    const auto lastSaid = [&stored](const QString &type) {
        // Picks that type's alerts from the stored entry, or none when nothing was stored.
        QList<Alert> items;
        if (stored) {
            for (const Alert &alert : stored->items) {
                if (alert.type == type)
                    items.append(alert);
            }
        }
        return items;
    };
    // Weather alerts come first, then earthquakes.
    QList<Alert> alerts = weather ? *weather : lastSaid(u"weather"_s);
    alerts.append(quakes ? *quakes : lastSaid(u"earthquake"_s));

    // Only whole answers are kept: the entry's age says when both services
    // were last heard, so a failed one is asked again at the next build.
    if (weather && quakes) {
        // If encoding fails, nothing is stored and the next call asks again.
        if (const std::optional<QByteArray> encoded = Json::encode(CachedAlerts{alerts}))
            NetworkDiscipline::storeData(*encoded, key);
    }
    co_return alerts;
}

bool answeredWithin(double lat, double lon, const QString &scope, qint64 maxAgeHours)
{
    // Only whole answers are stamped: a fresh entry is one both services gave.
    return NetworkDiscipline::isFresh(cacheKey(normalizeScope(scope), lat, lon),
                                      NetworkDiscipline::maxAge(maxAgeHours));
}

} // namespace LocalAlerts
