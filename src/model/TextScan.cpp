/*
 * Tests for digits code point by code point, and measures and truncates text by grapheme, so a
 * character built from several code units or code points counts once.
 */
#include "model/TextScan.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace TextScan {

namespace {

// Any Unicode decimal digit counts, such as Arabic-Indic ones, not only 0 to 9.
bool isDigit(uint codePoint)
{
    return QChar::isDigit(char32_t(codePoint));
}

} // namespace

bool beginsWithDigit(const QString &text)
{
    // The first character may lie beyond the 16-bit range (two code units).
    const QList<uint> first = text.left(2).toUcs4();
    return !first.isEmpty() && isDigit(first.front());
}

bool containsDigit(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::any_of(codePoints.begin(), codePoints.end(), isDigit);
}

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstCharacters(const QString &text, int count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype cut = -1;
    while ((cut = graphemes.toNextBoundary()) != -1) {
        // A boundary at 0 is skipped so that only character ends are counted; for "héllo" and 2
        // the cut lands after "é".
        if (cut > 0 && ++seen == count)
            break;
    }
    // Text with fewer characters than asked comes back whole.
    if (seen < count || cut < 0)
        return text;
    return text.left(cut);
}

} // namespace TextScan
