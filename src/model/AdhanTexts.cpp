#include "model/AdhanTexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace AdhanTexts {

namespace {

QString lines(std::initializer_list<QString> list)
{
    return QStringList(list).join(u'\n');
}

const QString &latinFajr()
{
    static const QString text = lines({
        u"Allahu Akbar, Allahu Akbar"_s,
        u"Ash-hadu an la ilaha illa Allah"_s,
        u"Ash-hadu anna Muhammadan rasul Allah"_s,
        u"Hayya 'ala as-salah"_s,
        u"Hayya 'ala al-falah"_s,
        u"As-salatu khayrun min an-nawm"_s,
        u"As-salatu khayrun min an-nawm"_s,
        u"Allahu Akbar, Allahu Akbar"_s,
        u"La ilaha illa Allah"_s,
    });
    return text;
}

const QString &latinRegular()
{
    static const QString text = lines({
        u"Allahu Akbar, Allahu Akbar"_s,
        u"Ash-hadu an la ilaha illa Allah"_s,
        u"Ash-hadu anna Muhammadan rasul Allah"_s,
        u"Hayya 'ala as-salah"_s,
        u"Hayya 'ala al-falah"_s,
        u"Allahu Akbar, Allahu Akbar"_s,
        u"La ilaha illa Allah"_s,
    });
    return text;
}

const QString &arabicFajr()
{
    static const QString text = lines({
        u"الله أكبر، الله أكبر"_s,
        u"أشهد أن لا إله إلا الله"_s,
        u"أشهد أن محمداً رسول الله"_s,
        u"حيّ على الصلاة"_s,
        u"حيّ على الفلاح"_s,
        u"الصلاة خير من النوم"_s,
        u"الصلاة خير من النوم"_s,
        u"الله أكبر، الله أكبر"_s,
        u"لا إله إلا الله"_s,
    });
    return text;
}

const QString &arabicRegular()
{
    static const QString text = lines({
        u"الله أكبر، الله أكبر"_s,
        u"أشهد أن لا إله إلا الله"_s,
        u"أشهد أن محمداً رسول الله"_s,
        u"حيّ على الصلاة"_s,
        u"حيّ على الفلاح"_s,
        u"الله أكبر، الله أكبر"_s,
        u"لا إله إلا الله"_s,
    });
    return text;
}

} // namespace

Table table(const QString &language)
{
    const QStringList pieces = language.split(u'-', Qt::SkipEmptyParts);
    const QString code = pieces.isEmpty() ? language : pieces.first();
    if (code == u"ar")
        return {u"أذان الفجر"_s, u"الأذان"_s, arabicFajr(), arabicRegular()};
    if (code == u"ur")
        return {u"اذانِ فجر"_s, u"اذان"_s, arabicFajr(), arabicRegular()};
    if (code == u"fr")
        return {u"Adhan du Fajr"_s, u"Adhan"_s, latinFajr(), latinRegular()};
    return {u"Fajr Adhan"_s, u"Adhan"_s, latinFajr(), latinRegular()};
}

bool containsFajrExtra(const QString &text)
{
    if (text.contains(u"النوم"))
        return true;
    const QString lower = text.toLower();
    return lower.contains(u"khayrun") || lower.contains(u"an-nawm") || lower.contains(u"as-salatu");
}

QString resolvedBody(bool isFajr, const QString &lang, const QString &serverText)
{
    if (isFajr) {
        const QString text = table(lang).fajr;
        return containsFajrExtra(text) ? text : table(u"ar"_s).fajr;
    }
    return serverText.isEmpty() ? table(lang).regular : serverText;
}

} // namespace AdhanTexts
