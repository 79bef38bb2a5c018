#include "model/SideRecords.h"

#include "network/Endpoints.h"

using namespace Qt::StringLiterals;

ThemeConfig ThemeConfig::defaults()
{
    return ThemeConfig{
        .moonInClock = true,
        .sunInClock = true,
        .moonSize = 120,
        .sunSize = 120,
        // Through the service's base address, so a replaced one (a test's fake
        // server) is where the default sun picture comes from too.
        .sunImageUrl
        = Endpoints::resolve(Endpoints::nasaSdo(), u"/assets/img/latest/latest_256_0193.jpg"_s)
              .toString(QUrl::FullyEncoded),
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
