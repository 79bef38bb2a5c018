/*
 * Trims typed text for the panes, reads the server's host and formats addresses for display.
 */
#include "settings_window/SettingsText.h"

#include "settings/Server.h"

namespace {

bool isSpaceOrTab(QChar c)
{
    // Separator_Space covers ordinary and other Unicode spaces but not line breaks, so trimming
    // leaves newlines at the ends.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

namespace SettingsText {

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString serverHost()
{
    return Server::baseURL().host();
}

QString shownAddress(const QUrl &url)
{
    return url.toString(QUrl::StripTrailingSlash);
}

} // namespace SettingsText
