/*
 * Each id joins a record's texts in field order, reading a missing part as empty.
 */
#include "model/SideRecords.h"

using namespace Qt::StringLiterals;

QString CustomLink::id() const
{
    return title.value_or(QString()) + url.value_or(QString());
}

QString AddressSuggestion::id() const
{
    return label + placeId.value_or(QString());
}
