#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

// The user's own adhan recordings, one per kind ("fajr", "regular"), in a
// folder of the application's own. A recording is kept as "<kind>.mp3"
// whatever its format; the player goes by its content.
namespace AdhanAudioCache {

// The largest recording taken, 64 MiB: a long adhan recording is a few tens
// of megabytes, and anything larger is no recording of one.
constexpr qint64 largestRecordingBytes = 64LL * 1024 * 1024;

// What became of a file offered as a recording. Only Installed replaced the
// recording before it; every other outcome left it as it was.
enum class Install {
    Installed,
    // Missing, a folder, not a local file, or it cannot be read.
    Unreadable,
    // 1000 bytes or less.
    TooSmall,
    // Larger than largestRecordingBytes.
    TooLarge,
    // No sound this computer can decode.
    NotAudio,
    // It could not be decoded in time (the media system does not answer).
    Unchecked,
    // It could not be stored (a full disk, a folder that cannot be written).
    NotSaved,
};

// <application support>/AdhanAudio, created when missing.
QString storageDir();

// The recording of a kind when one is usable: present and more than 1000
// bytes. Any other kind finds nothing.
std::optional<QUrl> customURL(const QString &kind);
bool hasCustom(const QString &kind);

// Makes the local file `from` the recording of `kind` ("fajr" or "regular").
// The copy goes beside the old recording, is checked (size, and that it
// decodes as sound) and replaces the old one in one step only then. It reads,
// writes and decodes the file: never on the interface thread.
Install installCustom(const QString &kind, const QUrl &from);
// The same on a worker thread.
QCoro::Task<Install> installCustomInBackground(QString kind, QUrl from);

// Deletes the recording of a kind; the built-in sound plays again.
void clearCustom(const QString &kind);

// Removes what an older design that downloaded the recordings left behind
// (its manifest and partial downloads) and copies of an import cut off by
// the clock's end; the user's recordings stay.
void purgeLegacyServerCacheArtifacts();

} // namespace AdhanAudioCache
