/*
 * Parses the clock's scheme links. The target comes from the host, or from the path when there is
 * no host, lowered and with slashes stripped at both ends. The prayer comes from the first fully
 * decoded "prayer" query item.
 */
#include "app/DeepLink.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace DeepLink {

namespace {

QString target(const QUrl &url)
{
    // A link with no authority, such as scheme:/adhan, has an empty host, so its path "/adhan"
    // becomes the target "adhan".
    QString text = url.host().isEmpty() ? url.path() : url.host();
    text = text.toLower();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u'/')
        ++begin;
    while (end > begin && text.at(end - 1) == u'/')
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> prayerItem(const QUrl &url)
{
    if (!url.hasQuery())
        return std::nullopt;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == u"prayer")
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> requestedPrayer(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty() || url.scheme().toLower() != scheme)
        return std::nullopt;
    const QString where = target(url);
    // A substring test, not equality: targets such as "playadhan" or "adhan/now" also pass.
    if (!where.contains(u"adhan") && !where.contains(u"play"))
        return std::nullopt;
    const std::optional<QString> prayer = prayerItem(url);
    if (!prayer || prayer->isEmpty())
        return std::nullopt;
    return prayer;
}

bool isClockLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().toLower() == scheme;
}

} // namespace DeepLink
