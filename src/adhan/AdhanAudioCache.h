#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The user's own adhan recordings, one per kind ("fajr", "regular"), in a
// folder of the application's own. A recording is kept as "<kind>.mp3"
// whatever its format; the player goes by its content.
namespace AdhanAudioCache {

// <application support>/AdhanAudio, created when missing.
QString storageDir();

// The recording of a kind when one is usable: present and more than 1000
// bytes. Any other kind finds nothing.
std::optional<QUrl> customURL(const QString &kind);
bool hasCustom(const QString &kind);

// Makes the local file `from` the recording of `kind` ("fajr" or "regular");
// true when a usable recording is in place afterwards. The copy replaces the
// old recording in one step only once it is complete and large enough, so a
// failed or too small import keeps the previous one.
bool installCustom(const QString &kind, const QUrl &from);

// Deletes the recording of a kind; the built-in sound plays again.
void clearCustom(const QString &kind);

// Removes what an older design that downloaded the recordings left behind
// (its manifest and partial downloads); the user's recordings stay.
void purgeLegacyServerCacheArtifacts();

} // namespace AdhanAudioCache
