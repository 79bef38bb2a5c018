#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace AtomicFile {

namespace {

QMutex callsMutex;
SystemCalls installedCalls;

SystemCalls currentCalls()
{
    const QMutexLocker lock(&callsMutex);
    return installedCalls;
}

long systemWrite(const SystemCalls &calls, int fd, const char *data, long size)
{
    if (calls.write)
        return calls.write(fd, data, size);
    return long(::write(fd, data, size_t(size)));
}

int systemSync(const SystemCalls &calls, int fd)
{
    if (calls.sync)
        return calls.sync(fd);
    return ::fsync(fd);
}

// Every byte, across short writes and interruptions. A write that makes no
// progress without saying why counts as a full disk, which is what it is.
int writeAll(const SystemCalls &calls, int fd, QByteArrayView bytes)
{
    const char *next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const long chunk = long(qMin<qsizetype>(left, 1 << 20));
        errno = 0;
        const long written = systemWrite(calls, fd, next, chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno != 0 ? errno : EIO;
        }
        if (written == 0)
            return ENOSPC;
        next += written;
        left -= written;
    }
    return 0;
}

// A new name beside the target that no one else uses, hidden from listings.
int createTemporary(const QString &folder, const QString &name, mode_t mode, QByteArray *path)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = folder + u"/."_s + name + u'.'
                                  + QString::number(QRandomGenerator::global()->generate64(), 36)
                                  + u".part"_s;
        *path = QFile::encodeName(candidate);
        const int fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Creates the folder and its missing parents; the system's error when one
// cannot be made (a read-only home says so rather than "no such file").
int makeFolders(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return 0;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder) {
        if (const int error = makeFolders(parent))
            return error;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
        return errno;
    return QFileInfo(folder).isDir() ? 0 : ENOTDIR;
}

QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? info.absoluteFilePath() : target;
}

} // namespace

QString Outcome::reason() const
{
    switch (error) {
    case 0:
        return QString();
    case ENOSPC:
        return u"the disk is full"_s;
    case EDQUOT:
        return u"the disk quota is used up"_s;
    case EROFS:
        return u"the disk is read-only"_s;
    case EACCES:
    case EPERM:
    case ENOTDIR:
    case EISDIR:
    case ENOENT:
        return u"the folder may not be written to"_s;
    case EIO:
        return u"the disk reported an error"_s;
    default:
        return qt_error_string(error);
    }
}

Outcome write(const QString &path, QByteArrayView bytes, Access access)
{
    const SystemCalls calls = currentCalls();
    const QString target = resolvedTarget(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (const int error = makeFolders(folder))
        return {error};

    mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    struct stat existing {};
    const QByteArray targetName = QFile::encodeName(target);
    const bool keepMode = access == Access::Usual && ::stat(targetName.constData(), &existing) == 0;

    QByteArray temporary;
    const int fd = createTemporary(folder, info.fileName(), mode, &temporary);
    if (fd < 0)
        return {errno};

    int error = 0;
    // The kernel applied the umask at creation; an existing file's own
    // permissions are kept as they were.
    if (keepMode && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    if (error == 0)
        error = writeAll(calls, fd, bytes);
    // Only a file the disk has confirmed may replace the good one.
    if (error == 0 && systemSync(calls, fd) != 0)
        error = errno != 0 ? errno : EIO;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), targetName.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return {error};
    }

    // The rename itself reaches the disk with the folder; a folder that
    // cannot be synchronised costs nothing but that.
    const int folderFd = ::open(QFile::encodeName(folder).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

bool read(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        bytes->clear();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return false;
    }
    return true;
}

void removeLeftovers(const QString &path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QStringList filters{u"."_s + target.fileName() + u".*.part"_s};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo &leftover :
         folder.entryInfoList(filters, QDir::Files | QDir::Hidden | QDir::System)) {
        if (leftover.lastModified().secsTo(now) > 3600)
            QFile::remove(leftover.absoluteFilePath());
    }
}

ScopedSystemCalls::ScopedSystemCalls(SystemCalls calls)
{
    const QMutexLocker lock(&callsMutex);
    installedCalls = std::move(calls);
}

ScopedSystemCalls::~ScopedSystemCalls()
{
    const QMutexLocker lock(&callsMutex);
    installedCalls = {};
}

} // namespace AtomicFile
