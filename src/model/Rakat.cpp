/*
 * Maps a prayer key and whether the day is Friday to a fixed table of rak'at rows, each a count
 * text and a label key, together with their summed total.
 */
#include "model/Rakat.h"

using namespace Qt::StringLiterals;

namespace Rakat {

Info info(const QString &prayer, bool friday)
{
    const QString sunnah = u"rk_sunnah"_s;
    const QString fard = u"rk_fard"_s;
    const QString nafl = u"rk_nafl"_s;
    const QString witr = u"rk_witr"_s;

    if (prayer == u"fajr")
        return {false, {{u"2"_s, sunnah}, {u"2"_s, fard}}, 4};
    // This is tested before plain dhuhr so that Friday takes this table. Its total counts "4+2" as
    // 6: 4 + 2 + 6 + 2 = 14.
    if (prayer == u"dhuhr" && friday)
        return {true, {{u"4"_s, sunnah}, {u"2"_s, fard}, {u"4+2"_s, sunnah}, {u"2"_s, nafl}}, 14};
    if (prayer == u"dhuhr")
        return {false, {{u"4"_s, sunnah}, {u"4"_s, fard}, {u"2"_s, sunnah}, {u"2"_s, nafl}}, 12};
    if (prayer == u"asr")
        return {false, {{u"4"_s, sunnah}, {u"4"_s, fard}}, 8};
    if (prayer == u"maghrib")
        return {false, {{u"3"_s, fard}, {u"2"_s, sunnah}, {u"2"_s, nafl}}, 7};
    if (prayer == u"isha")
        return {false,
                {{u"4"_s, sunnah},
                 {u"4"_s, fard},
                 {u"2"_s, sunnah},
                 {u"2"_s, nafl},
                 {u"3"_s, witr},
                 {u"2"_s, nafl}},
                17};
    // Any unknown key gets isJumuah false, no rows and a total of 0.
    return {};
}

} // namespace Rakat
