#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

// Editions shaped like AlQuran Cloud's answers, made in code: whole ones with
// the Qur'an's real structure (114 surahs, 6,236 ayahs, 30 paras) and small
// ones for single cases. Texts are made up; each ayah's text names its
// edition and position, so a test can tell which edition it came from.
namespace QuranEditions {

// The number of ayahs of each surah, surah 1 first.
inline constexpr std::array<int, 114> ayahCounts{
    7,   286, 200, 176, 120, 165, 206, 75, 129, 109, 123, 111, 43, 52, 99, 128, 111, 110, 98,
    135, 112, 78,  118, 64,  77,  227, 93, 88,  69,  60,  34,  30, 73, 54, 45,  83,  182, 88,
    75,  85,  54,  53,  89,  59,  37,  35, 38,  29,  18,  45,  60, 49, 62, 55,  78,  96,  29,
    22,  24,  13,  14,  11,  11,  18,  12, 12,  30,  52,  52,  44, 28, 28, 20,  56,  40,  31,
    50,  40,  46,  42,  29,  19,  36,  25, 22,  17,  19,  26,  30, 20, 15, 21,  11,  8,   8,
    19,  5,   8,   8,   11,  11,  8,   3,  9,   5,   4,   7,   3,  6,  3,  5,   4,   5,   6,
};

enum class Script { arabic, latin };

// "<identifier> <surah>:<ayah> " followed by words of a length that varies from
// ayah to ayah like the real texts (about 130 letters on average).
QString ayahText(const QString &identifier, int surah, int ayah, Script script);

// A whole edition as the service sends it, every member the service gives
// included; without "juz" members when `withJuz` is false.
QByteArray full(const QString &identifier, Script script, bool withJuz = true);

// The service's envelope: {"code": 200, "status": "OK", "data": data}.
QJsonObject answer(const QJsonValue &data);
// An ayah with the members the index reads; `juz` left out when absent.
QJsonObject ayah(int numberInSurah, const QString &text, std::optional<int> juz = std::nullopt);
// A surah with names made from its number.
QJsonObject surah(int number, const QJsonArray &ayahs);
// A small edition: the envelope around {"surahs": surahs}, compact; padded
// to exactly `size` bytes when one is given.
QByteArray small(const QJsonArray &surahs, qsizetype size = 0);
// `body`, a compact JSON object, with a member nobody reads added so that it
// is exactly `size` bytes long (at least 13 bytes longer than `body`).
QByteArray padded(const QByteArray &body, qsizetype size);

} // namespace QuranEditions
