#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The clock's own links ("sorvane://adhan?prayer=fajr"), as the desktop hands
// them over when one is opened: which prayer's adhan a link asks for.
namespace DeepLink {

inline const QString scheme = QStringLiteral("sorvane");

// The prayer an adhan link asks for, exactly as the link carries it (case
// kept, not checked against the prayer keys). Nothing for a link of another
// scheme, one whose target (host, or path without a host) names neither
// "adhan" nor "play", or one without a non-empty first "prayer" item.
std::optional<QString> requestedPrayer(const QUrl &url);

// Whether the text is a link of the clock's scheme at all, whatever it asks.
bool isClockLink(const QString &text);

} // namespace DeepLink
