#include "tools/LearnAdhanVideo.h"

#include "platform/UrlOpener.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace LearnAdhanVideo {

// A search of the video site rather than one video: it cannot go dead or be
// replaced by something else under the same address.
const QString defaultURLString
    = u"https://www.youtube.com/results?search_query=how+to+pray+salah+step+by+step"_s;

QString resolvedURLString(const std::optional<QString> &userOverride)
{
    const QString link = userOverride.value_or(QString()).trimmed();
    if (link.isEmpty())
        return defaultURLString;
    if (!link.startsWith(u"http"_s))
        return u"https://"_s + link;
    return link;
}

bool openExternally(const std::optional<QString> &userOverride)
{
    const QUrl url(resolvedURLString(userOverride), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    return UrlOpener::shared().open(url);
}

} // namespace LearnAdhanVideo
