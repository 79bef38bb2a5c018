#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

// Names of time zones as the zone database writes them ("Europe/London",
// "Etc/GMT-3"), taken from outside answers, the settings file and caches.
// The system reads a zone's rules from the file of that name, so only a plain
// name is ever handed to it: letters, digits, "_", "-" and "+" in parts
// joined by "/". A name that could leave the zone files ("..", "/etc/…") or
// that is a rule in itself ("<+09>-9") names no zone.
namespace ZoneName {

bool isPlain(const QString &name);
// The zone of a plain name the system knows; nothing otherwise.
std::optional<QTimeZone> zone(const QString &name);

} // namespace ZoneName
