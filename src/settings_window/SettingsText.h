#pragma once

#include <QString>
#include <QUrl>

// Small text rules the settings panes share.
namespace SettingsText {

// The text without spaces (of any kind) and tabs at either end; line breaks
// stay, as a typed line keeps them.
QString trimSpacesAndTabs(const QString &text);

// The host of the maker's server, as the panes name it; empty when this
// build talks to no server.
QString serverHost();

// An address as the panes show it: in full, without a trailing slash.
QString shownAddress(const QUrl &url);

} // namespace SettingsText
