/*
 * Holds the fixed table of languages the clock offers and picks a start-up language from the
 * system's preferred UI languages. Only the leading piece of the first preference is matched
 * against that table, and "en" is the fallback.
 */
#include "settings/AppLanguage.h"

#include <QLocale>

using namespace Qt::StringLiterals;

const QList<AppLanguage> &AppLanguage::all()
{
    // Built on the first call, and the returned reference stays valid for the rest of the program.
    static const QList<AppLanguage> languages = {
        {u"en"_s, u"English"_s, u"English"_s},
        {u"ar"_s, u"العربية"_s, u"Arabic"_s},
        {u"ur"_s, u"اردو"_s, u"Urdu"_s},
        {u"fa"_s, u"فارسی"_s, u"Persian"_s},
        {u"tr"_s, u"Türkçe"_s, u"Turkish"_s},
        {u"ru"_s, u"Русский"_s, u"Russian"_s},
        {u"uk"_s, u"Українська"_s, u"Ukrainian"_s},
        {u"de"_s, u"Deutsch"_s, u"German"_s},
        {u"fr"_s, u"Français"_s, u"French"_s},
        {u"ja"_s, u"日本語"_s, u"Japanese"_s},
        {u"zh"_s, u"中文"_s, u"Chinese"_s},
        {u"hi"_s, u"हिन्दी"_s, u"Hindi"_s},
        {u"bn"_s, u"বাংলা"_s, u"Bengali"_s},
        {u"pl"_s, u"Polski"_s, u"Polish"_s},
        {u"id"_s, u"Bahasa Indonesia"_s, u"Indonesian"_s},
        {u"ms"_s, u"Bahasa Melayu"_s, u"Malay"_s},
        {u"es"_s, u"Español"_s, u"Spanish"_s},
    };
    return languages;
}

namespace Locale {

QString preferredLanguageCode()
{
    return preferredLanguageCode(QLocale::system().uiLanguages());
}

QString preferredLanguageCode(const QStringList &preferredLanguages)
{
    if (preferredLanguages.isEmpty())
        return u"en"_s;
    // Only the first preference counts. For ["pt-BR", "es"] the piece "pt" matches nothing, so
    // "en" is returned although "es" is listed. Matching is case-sensitive.
    const QStringList pieces = preferredLanguages.first().split(u'-', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return u"en"_s;
    for (const AppLanguage &language : AppLanguage::all()) {
        if (language.code == pieces.first())
            return language.code;
    }
    return u"en"_s;
}

} // namespace Locale
