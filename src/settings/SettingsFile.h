#pragma once

#include <QString>
#include <QStringList>

class Preferences;

// What the settings file may hold: what the user set, the identity, and the
// little state the user needs kept (the consent, the clean-up markers, the
// tasbih count). Everything that can be fetched or worked out again lives in
// the cache store instead; earlier builds kept it here, and it is moved out
// once.
namespace SettingsFile {

// Whether the clock reads this key from the settings file: a setting in any
// device scope or under its bare (earlier) name, the identifiers, the
// clean-up markers, the maps key, the tasbih count.
bool isKnownKey(const QString &key);

// The keys of earlier builds' caches, by exact name or by prefix.
const QStringList &legacyCacheKeys();
const QStringList &legacyCachePrefixes();
bool isLegacyCacheKey(const QString &key);

// Moves every cache an earlier build kept in the settings file into the
// cache store (the day's bundle and its place, the freshness-stamped
// answers, the theme, the Hijri authority's values, the sun picture's day,
// the seen emergency alerts) and removes them from the file in one write.
// Nothing is written when there is nothing to move.
void moveCachesOut(Preferences &ud);

// Runs before the settings are loaded, after the clean-up: the caches go to
// the cache store, and keys the clock does not know are dropped (from the
// file at its next write).
void tidy(Preferences &ud);

} // namespace SettingsFile
