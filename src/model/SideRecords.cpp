#include "model/SideRecords.h"

using namespace Qt::StringLiterals;

ThemeConfig ThemeConfig::defaults()
{
    return ThemeConfig{
        .moonInClock = true,
        .sunInClock = true,
        .moonSize = 120,
        .sunSize = 120,
        .sunImageUrl = u"https://sdo.gsfc.nasa.gov/assets/img/latest/latest_256_0193.jpg"_s,
    };
}

QString CustomLink::id() const
{
    return title.value_or(QString()) + url.value_or(QString());
}

QString AddressSuggestion::id() const
{
    return label + placeId.value_or(QString());
}
