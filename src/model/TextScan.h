#pragma once

#include <QString>

// Small questions asked of user and server text, answered alike everywhere.
// A digit is any decimal digit of any script (Unicode category Nd), and a
// character is what a reader counts as one (a grapheme cluster).
namespace TextScan {

bool beginsWithDigit(const QString &text);
bool containsDigit(const QString &text);
qsizetype characterCount(const QString &text);
// The first `count` characters (no accent or emoji cut in two); outside text
// is cut to a length fit to show and store with it.
QString firstCharacters(const QString &text, int count);

} // namespace TextScan
