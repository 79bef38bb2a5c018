#include "adhan/AdhanAudioCache.h"

#include "platform/AppPaths.h"
#include "platform/SoundOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace AdhanAudioCache {

namespace {

// Anything this small is a broken download or a placeholder, not a recording.
constexpr qint64 largestUnusableSize = 1000;

// Decoding a first piece of audio takes a moment; this bounds a media system
// that does not answer.
constexpr std::chrono::seconds probeLimit{30};

bool isKind(const QString &kind)
{
    return kind == u"fajr" || kind == u"regular";
}

QString recordingPath(const QString &kind)
{
    return storageDir() + u'/' + kind + u".mp3"_s;
}

bool usable(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > largestUnusableSize;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString storageDir()
{
    const QString folder = AppPaths::applicationSupport() + u"/AdhanAudio"_s;
    QDir().mkpath(folder);
    return folder;
}

std::optional<QUrl> customURL(const QString &kind)
{
    if (!isKind(kind))
        return std::nullopt;
    const QString path = recordingPath(kind);
    if (!usable(path))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

bool hasCustom(const QString &kind)
{
    return customURL(kind).has_value();
}

Install installCustom(const QString &kind, const QUrl &from)
{
    if (!isKind(kind) || !from.isLocalFile())
        return Install::Unreadable;
    const QString destination = recordingPath(kind);
    // Picking the installed recording itself: it is already in place, and
    // copying a file onto itself would only risk it.
    if (sameFile(from.toLocalFile(), destination))
        return usable(destination) ? Install::Installed : Install::TooSmall;

    QFile source(from.toLocalFile());
    if (!QFileInfo(source).isFile() || !source.open(QIODevice::ReadOnly))
        return Install::Unreadable;
    if (source.size() > largestRecordingBytes)
        return Install::TooLarge;

    // The copy goes to a file of its own beside the old recording and takes
    // its place in one rename once it is whole and checked; until then the
    // old one stays.
    QTemporaryFile copy(storageDir() + u"/.incoming-XXXXXX"_s);
    if (!copy.open())
        return Install::NotSaved;
    qint64 copied = 0;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n == 0)
            break;
        if (n < 0)
            return Install::Unreadable;
        // A file that grows while it is read is held to the same limit.
        copied += n;
        if (copied > largestRecordingBytes)
            return Install::TooLarge;
        if (copy.write(chunk.constData(), n) != n)
            return Install::NotSaved;
    }
    if (copied <= largestUnusableSize)
        return Install::TooSmall;
    // Every byte on the disk before the copy can replace anything.
    if (!copy.flush() || ::fsync(copy.handle()) != 0)
        return Install::NotSaved;

    switch (AudioFileProbe::probe(copy.fileName(), probeLimit)) {
    case AudioFileProbe::Verdict::Audio:
        break;
    case AudioFileProbe::Verdict::NotAudio:
        return Install::NotAudio;
    case AudioFileProbe::Verdict::Undecided:
        return Install::Unchecked;
    }
    if (::rename(QFile::encodeName(copy.fileName()).constData(),
                 QFile::encodeName(destination).constData())
        != 0)
        return Install::NotSaved;
    copy.setAutoRemove(false);
    return usable(destination) ? Install::Installed : Install::NotSaved;
}

QCoro::Task<Install> installCustomInBackground(QString kind, QUrl from)
{
    QFuture<Install> installing = QtConcurrent::run(&installCustom, kind, from);
    co_return co_await installing;
}

void clearCustom(const QString &kind)
{
    if (isKind(kind))
        QFile::remove(recordingPath(kind));
}

void purgeLegacyServerCacheArtifacts()
{
    const QDir folder(storageDir());
    for (const QString &name :
         {u"manifest.json"_s, u"fajr.mp3.download"_s, u"regular.mp3.download"_s})
        QFile::remove(folder.filePath(name));
    // Copies an import left when the clock ended in the middle of it.
    for (const QString &name :
         folder.entryList({u".incoming-*"_s}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
}

} // namespace AdhanAudioCache
