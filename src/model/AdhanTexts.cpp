/*
 * Builds the adhan titles and texts for a language from one of two nine-line tables: Arabic script
 * for "ar" and "ur", Latin transliteration for every other code. It also picks the text shown
 * while an adhan rings. The dawn text is the whole table; the regular text is cut from it by
 * dropping the extra line.
 */
#include "model/AdhanTexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace AdhanTexts {

namespace {

// A dawn text is nine lines: the regular adhan's first five, the extra line
// said twice, then the regular adhan's closing two.
QString dawnText(const QStringList &dawn)
{
    return dawn.join(u'\n');
}

QString regularText(const QStringList &dawn)
{
    // Drops positions 5 and 6, the extra line and its repeat, leaving seven lines.
    return (dawn.mid(0, 5) + dawn.mid(7)).join(u'\n');
}

const QStringList &latinLines()
{
    static const QStringList lines{
        u"Allahu Akbar, Allahu Akbar"_s,
        u"Ash-hadu an la ilaha illa Allah"_s,
        u"Ash-hadu anna Muhammadan rasul Allah"_s,
        u"Hayya 'ala as-salah"_s,
        u"Hayya 'ala al-falah"_s,
        u"As-salatu khayrun min an-nawm"_s,
        u"As-salatu khayrun min an-nawm"_s,
        u"Allahu Akbar, Allahu Akbar"_s,
        u"La ilaha illa Allah"_s,
    };
    return lines;
}

const QStringList &arabicLines()
{
    static const QStringList lines{
        u"الله أكبر، الله أكبر"_s, u"أشهد أن لا إله إلا الله"_s, u"أشهد أن محمداً رسول الله"_s,
        u"حيّ على الصلاة"_s,        u"حيّ على الفلاح"_s,           u"الصلاة خير من النوم"_s,
        u"الصلاة خير من النوم"_s,  u"الله أكبر، الله أكبر"_s,    u"لا إله إلا الله"_s,
    };
    return lines;
}

} // namespace

Table table(const QString &language)
{
    const QStringList pieces = language.split(u'-', Qt::SkipEmptyParts);
    // SkipEmptyParts means a tag made only of dashes gives no pieces, and the whole tag is then
    // compared; "ar_SA" has no dash, so it gets the Latin table.
    const QString code = pieces.isEmpty() ? language : pieces.first();
    const QStringList &dawn = (code == u"ar" || code == u"ur") ? arabicLines() : latinLines();
    const QString fajr = dawnText(dawn);
    const QString regular = regularText(dawn);
    if (code == u"ar")
        return {u"أذان الفجر"_s, u"الأذان"_s, fajr, regular};
    if (code == u"ur")
        return {u"اذانِ فجر"_s, u"اذان"_s, fajr, regular};
    if (code == u"fr")
        return {u"Adhan du Fajr"_s, u"Adhan"_s, fajr, regular};
    return {u"Fajr Adhan"_s, u"Adhan"_s, fajr, regular};
}

bool containsFajrExtra(const QString &text)
{
    if (text.contains(u"النوم"))
        return true;
    const QString lower = text.toLower();
    // Lower-cased so the Latin fragments match in any case; the Arabic word needs no case folding.
    return lower.contains(u"khayrun") || lower.contains(u"an-nawm") || lower.contains(u"as-salatu");
}

QString resolvedBody(bool isFajr, const QString &lang, const QString &serverText)
{
    // For dawn the server text is ignored: the table text is used when it carries the extra line,
    // else the Arabic dawn text.
    if (isFajr) {
        const QString text = table(lang).fajr;
        return containsFajrExtra(text) ? text : table(u"ar"_s).fajr;
    }
    // An empty server text means the table's regular text.
    return serverText.isEmpty() ? table(lang).regular : serverText;
}

} // namespace AdhanTexts
