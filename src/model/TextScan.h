#pragma once

#include <QString>

// Small questions asked of user and server text, answered alike everywhere.
// A digit is any decimal digit of any script (Unicode category Nd), and a
// character is what a reader counts as one (a grapheme cluster).
namespace TextScan {

bool beginsWithDigit(const QString &text);
bool containsDigit(const QString &text);
qsizetype characterCount(const QString &text);

} // namespace TextScan
