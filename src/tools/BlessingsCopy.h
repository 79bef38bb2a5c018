#pragma once

#include "network/BlessingsCache.h"

#include <QList>
#include <QString>

#include <optional>

// The blessing texts the tools show, read from the cached blessings file (or
// the built-in set), and how a card's texts are put into lines.
namespace BlessingsCopy {

// The built-in "For the sake of Allah" card with its prayer for the author.
BlessingsCard fiSabilillah();

// The cards of the stored set when it holds any, else the built-in ones.
// Read afresh at every call, so a newly written file shows the next time.
QList<BlessingsCard> cards();
// The "fi_sabilillah" card of cards(), or the built-in one.
BlessingsCard noteCard();
// Whether the server has switched the splash off: a stored set that holds
// cards and says "app_enabled": false.
bool splashSwitchedOff();

// "Transliteration — English", or whichever of the two is not empty. Each is
// trimmed of spaces and tabs at its ends, never of line breaks.
QString line(const BlessingsCard &card);
// "Arabic  ·  English" of the author's prayer, or whichever is not empty;
// nothing when both are.
std::optional<QString> duaLine(const BlessingsCard &card);

// The credit's two lines: the blessing and the prayer for the author, in
// Arabic and then in Latin letters. The built-in prayer stands in for a card
// without one.
QString creditArabicLine(const BlessingsCard &card);
QString creditLatinLine(const BlessingsCard &card);

} // namespace BlessingsCopy
