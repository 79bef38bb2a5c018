/*
 * Turns a language tag into an ICU locale fixed to the Gregorian calendar, then writes instants
 * through SimpleDateFormat objects that are made on first use and kept per pattern in Private.
 * `format` first checks that the instant falls within the range a FixedZone can date. It then
 * fetches or builds the pattern's formatter, set either to the place's fixed offset or to the
 * device zone. Weekday names are also read once and kept. Both caches are mutable, so const calls
 * fill them.
 */
#include "tools/CalendarDateFormat.h"

#include "model/Icu.h"

#include <unicode/dtfmtsym.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

// The languages ICU has texts for; any other falls back to English rather than
// to ICU's root texts ("M03" for March).
bool hasTexts(const icu::Locale &locale)
{
    // The language set is built once, on the first call, from the language subtag of every locale
    // ICU has; later calls only look it up.
    static const std::set<std::string> languages = [] {
        std::set<std::string> found;
        int32_t count = 0;
        const icu::Locale *available = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i)
            found.insert(available[i].getLanguage());
        return found;
    }();
    return !locale.isBogus() && languages.count(locale.getLanguage()) > 0;
}

icu::Locale sheetLocale(const QString &language)
{
    // Underscores become hyphens so that "zh_Hans" reads as the BCP 47 tag "zh-Hans".
    QByteArray tag = language.trimmed().toLatin1();
    tag.replace('_', '-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    // A tag that fails to parse, or whose language ICU has no texts for, ends up as English.
    if (U_FAILURE(status) || !hasTexts(locale))
        locale = icu::Locale::getEnglish();
    // A locale whose own calendar is another (ar-SA, fa) still names the
    // Gregorian months here.
    status = U_ZERO_ERROR;
    // The status is reset because ICU calls do nothing when handed a status that already failed;
    // this call's own result is not checked.
    locale.setKeywordValue("calendar", "gregorian", status);
    return locale;
}

// The narrowest stand-alone weekday names, Sunday first.
QStringList weekdaySymbols(const icu::Locale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    const icu::UnicodeString *names = symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE,
                                                          icu::DateFormatSymbols::NARROW);
    // ICU counts from an empty entry 0: Sunday is UCAL_SUNDAY, 1.
    if (!names || count < UCAL_SATURDAY + 1)
        return {};
    QStringList list;
    // Only entries 1 through 7 are read, so the list holds seven names from Sunday to Saturday.
    for (int day = UCAL_SUNDAY; day <= UCAL_SATURDAY; ++day)
        list.append(Icu::toQString(names[day]));
    return list;
}

} // namespace

struct CalendarDateFormat::Private {
    icu::Locale locale;
    std::optional<FixedZone> zone;
    // A pattern ICU refuses is stored as null, so it is not tried again and `format` returns empty
    // for it on every call.
    mutable std::map<QString, std::unique_ptr<icu::SimpleDateFormat>> formats;
    mutable std::optional<QStringList> weekdays;

    icu::SimpleDateFormat *formatter(const QString &pattern) const
    {
        auto found = formats.find(pattern);
        if (found == formats.end()) {
            UErrorCode status = U_ZERO_ERROR;
            auto made = std::make_unique<icu::SimpleDateFormat>(Icu::fromQString(pattern), locale,
                                                                status);
            if (U_FAILURE(status))
                made.reset();
            else if (zone)
                made->adoptTimeZone(new icu::SimpleTimeZone(zone->secondsFromUtc() * 1000,
                                                            icu::UnicodeString(u"place")));
            else
                made->adoptTimeZone(icu::TimeZone::createDefault());
            // The entry is inserted whether or not the formatter was made.
            found = formats.emplace(pattern, std::move(made)).first;
        }
        return found->second.get();
    }
};

CalendarDateFormat::CalendarDateFormat(const QString &language, const FixedZone &zone)
    : CalendarDateFormat(language, std::optional<FixedZone>(zone))
{}

CalendarDateFormat::CalendarDateFormat(const QString &language, std::optional<FixedZone> zone)
    : d(new Private{sheetLocale(language), zone, {}})
{}

CalendarDateFormat::~CalendarDateFormat() = default;

QString CalendarDateFormat::format(const QDateTime &instant, const QString &pattern) const
{
    // The same range a fixed zone places instants in, with or without one.
    if (!d->zone.value_or(FixedZone()).date(instant).isValid())
        return {};
    icu::SimpleDateFormat *formatter = d->formatter(pattern);
    if (!formatter)
        return {};
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch.
    formatter->format(UDate(instant.toMSecsSinceEpoch()), text);
    return Icu::toQString(text);
}

QStringList CalendarDateFormat::veryShortWeekdaySymbols() const
{
    // An empty result is kept too, so a language without names is not asked again.
    if (!d->weekdays)
        d->weekdays = weekdaySymbols(d->locale);
    return *d->weekdays;
}
