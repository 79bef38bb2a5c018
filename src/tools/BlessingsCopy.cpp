#include "tools/BlessingsCopy.h"

using namespace Qt::StringLiterals;

namespace BlessingsCopy {

namespace {

const QString fiSabilillahId = u"fi_sabilillah"_s;
const QString separator = u"  \u00B7  "_s;

// Horizontal white space only: a line break the server put at an end stays.
QString trimmedHorizontally(const QString &text)
{
    auto horizontal = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && horizontal(text.at(begin)))
        ++begin;
    while (end > begin && horizontal(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// "first  ·  second", or whichever is not empty.
QString joined(const QString &first, const QString &between, const QString &second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + between + second;
}

const BlessingsCard &literalCard()
{
    static const BlessingsCard card{.id = fiSabilillahId,
                                    .arabic = u"في سبيل الله"_s,
                                    .transliteration = u"Fi sabilillah"_s,
                                    .english = u"For the sake of Allah"_s,
                                    .authorDuaArabic = u"جزاهم الله خيراً"_s,
                                    .authorDuaEnglish = u"May Allah reward the author"_s};
    return card;
}

// The card's prayer for the author, or the built-in one when it has none.
QString authorDua(const BlessingsCard &card, QString BlessingsCard::*field)
{
    const BlessingsCard builtIn = fiSabilillah();
    for (const BlessingsCard *source : {&card, &builtIn, &literalCard()}) {
        if (!(source->*field).isEmpty())
            return source->*field;
    }
    return {};
}

} // namespace

BlessingsCard fiSabilillah()
{
    return BlessingsConfig::defaults().card(fiSabilillahId).value_or(literalCard());
}

QList<BlessingsCard> cards()
{
    return BlessingsCache::loadCached().cards;
}

BlessingsCard noteCard()
{
    return BlessingsCache::loadCached().card(fiSabilillahId).value_or(fiSabilillah());
}

bool splashSwitchedOff()
{
    // The built-in set stands in for a missing, broken or empty file, and it
    // leaves the splash on.
    return !BlessingsCache::loadCached().appEnabled;
}

QString line(const BlessingsCard &card)
{
    return joined(trimmedHorizontally(card.transliteration), u" \u2014 "_s,
                  trimmedHorizontally(card.english));
}

std::optional<QString> duaLine(const BlessingsCard &card)
{
    const QString dua = joined(trimmedHorizontally(card.authorDuaArabic), separator,
                               trimmedHorizontally(card.authorDuaEnglish));
    if (dua.isEmpty())
        return std::nullopt;
    return dua;
}

QString creditArabicLine(const BlessingsCard &card)
{
    return card.arabic + separator + authorDua(card, &BlessingsCard::authorDuaArabic);
}

QString creditLatinLine(const BlessingsCard &card)
{
    return line(card) + separator + authorDua(card, &BlessingsCard::authorDuaEnglish);
}

} // namespace BlessingsCopy
