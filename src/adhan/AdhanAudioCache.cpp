#include "adhan/AdhanAudioCache.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace AdhanAudioCache {

QString storageDir()
{
    const QString folder = AppPaths::applicationSupport() + u"/AdhanAudio"_s;
    QDir().mkpath(folder);
    return folder;
}

void purgeLegacyServerCacheArtifacts()
{
    const QDir folder(storageDir());
    for (const QString &name :
         {u"manifest.json"_s, u"fajr.mp3.download"_s, u"regular.mp3.download"_s})
        QFile::remove(folder.filePath(name));
}

} // namespace AdhanAudioCache
