#pragma once

#include <QString>

// The fixed titles and texts of the dawn (fajr) and the regular adhan.
namespace AdhanTexts {

struct Table {
    QString fajrTitle;
    QString regularTitle;
    QString fajr;
    QString regular;

    bool operator==(const Table &) const = default;
};

// The table of a language tag such as "ar-SA": the code before the first "-",
// compared exactly; unknown codes get the Latin table with English titles.
Table table(const QString &language);

// Whether a text carries the dawn adhan's extra line ("prayer is better than sleep").
bool containsFajrExtra(const QString &text);

// The text to show while an adhan rings.
QString resolvedBody(bool isFajr, const QString &lang, const QString &serverText);

} // namespace AdhanTexts
