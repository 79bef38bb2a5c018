#include "adhan/AdhanAudioCache.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace AdhanAudioCache {

namespace {

// Anything this small is a broken download or a placeholder, not a recording.
constexpr qint64 largestUnusableSize = 1000;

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

bool installCustom(const QString &kind, const QUrl &from)
{
    if (!isKind(kind) || !from.isLocalFile())
        return false;
    const QString destination = recordingPath(kind);
    // Picking the installed recording itself: it is already in place, and
    // copying a file onto itself would only risk it.
    if (sameFile(from.toLocalFile(), destination))
        return usable(destination);

    QFile source(from.toLocalFile());
    if (!QFileInfo(source).isFile() || !source.open(QIODevice::ReadOnly))
        return false;
    // The copy goes to a temporary file beside the old recording and takes
    // its place only when commit() renames it; until then the old one stays.
    QSaveFile copy(destination);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    qint64 copied = 0;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n == 0)
            break;
        if (n < 0 || copy.write(chunk.constData(), n) != n) {
            copy.cancelWriting();
            return false;
        }
        copied += n;
    }
    if (copied <= largestUnusableSize) {
        copy.cancelWriting();
        return false;
    }
    return copy.commit() && usable(destination);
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
}

} // namespace AdhanAudioCache
