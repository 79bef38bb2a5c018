#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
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

struct Installed {
    QMutex mutex;
    SystemCalls calls;
};

// Never destroyed: a writer thread left behind on a disk that hangs at the
// end of the process still asks for them while the statics go.
Installed &installed()
{
    static Installed *const instance = new Installed;
    return *instance;
}

SystemCalls currentCalls()
{
    Installed &hooks = installed();
    const QMutexLocker lock(&hooks.mutex);
    return hooks.calls;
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

int systemChmod(const SystemCalls &calls, int fd, mode_t mode)
{
    if (calls.chmod)
        return calls.chmod(fd, mode);
    return ::fchmod(fd, mode);
}

// Hidden temporary files of ours cut off by a crash, once an hour old:
// younger ones may be a write still under way.
bool isOldLeftover(const QFileInfo &file, const QDateTime &now)
{
    return file.lastModified().secsTo(now) > 3600;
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

// Whether the file at `path` holds exactly `bytes` with the permissions
// `access` asks for; the size is looked at before any byte is read.
bool holds(const QString &path, QByteArrayView bytes, Access access)
{
    const QByteArray name = QFile::encodeName(resolvedTarget(path));
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_size != off_t(bytes.size()))
        return false;
    if (access == Access::OwnerOnly && (info.st_mode & 077))
        return false;
    QByteArray held;
    return read(path, &held) && held == bytes;
}

} // namespace

QString Outcome::reason() const
{
    if (!why.isEmpty())
        return why;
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

    struct stat existing {};
    const QByteArray targetName = QFile::encodeName(target);
    const bool keepMode = access == Access::Usual && ::stat(targetName.constData(), &existing) == 0;
    // A file that replaces an existing one is closed to everyone else from
    // its first moment, whatever the umask, and only then given the target's
    // own permissions; a new file gets the umask's.
    const mode_t mode = access == Access::OwnerOnly || keepMode ? 0600 : 0666;

    QByteArray temporary;
    const int fd = createTemporary(folder, info.fileName(), mode, &temporary);
    if (fd < 0)
        return {errno};

    // A folder whose files cannot be given permissions (a shared or foreign
    // file system) keeps its own, as QSaveFile lets it: no reason to refuse
    // the write.
    if (keepMode)
        systemChmod(calls, fd, existing.st_mode & 07777);
    int error = writeAll(calls, fd, bytes);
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

Outcome replaceable(const QString &path)
{
    const QByteArray name = QFile::encodeName(resolvedTarget(path));
    struct stat info {};
    // Missing, or out of reach: a write there says why itself.
    if (::stat(name.constData(), &info) != 0)
        return {};
    const bool readable = ::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) == 0;
    // A read-only disk is the disk's trouble, told by the write.
    const bool writable = ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0
                          || errno == EROFS;
    const bool ours = info.st_uid == ::geteuid();
    // The owner's own word, which root's access would override.
    const bool readOnly = ours && !(info.st_mode & S_IWUSR);
    if (readable && writable && !readOnly)
        return {};
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!ours)
        return {EACCES, u"the file %1 belongs to another user"_s.arg(file)};
    if (!readable)
        return {EACCES, u"the file %1 may not be read"_s.arg(file)};
    return {EACCES, readOnly ? u"the file %1 is read-only"_s.arg(file)
                             : u"the file %1 may not be written"_s.arg(file)};
}

Outcome writeChanged(const QString &path, QByteArrayView bytes, Access access)
{
    return holds(path, bytes, access) ? Outcome{} : write(path, bytes, access);
}

Outcome writeKept(const QString &path, QByteArrayView bytes, Access access)
{
    if (Outcome standing = replaceable(path); !standing)
        return standing;
    return writeChanged(path, bytes, access);
}

void closeToOthers(const QString &path)
{
    const QByteArray name = QFile::encodeName(resolvedTarget(path));
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || info.st_uid != ::geteuid()
        || !(info.st_mode & S_IWUSR) || !(info.st_mode & 077))
        return;
    ::chmod(name.constData(), info.st_mode & 07700);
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
        if (isOldLeftover(leftover, now))
            QFile::remove(leftover.absoluteFilePath());
    }
}

void removeLeftoversUnder(const QString &folder)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Links are not followed: what lies beyond one is not ours to clean.
    QDirIterator files(folder, {u".*.part"_s}, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo leftover(files.next());
        if (isOldLeftover(leftover, now))
            QFile::remove(leftover.absoluteFilePath());
    }
}

ScopedSystemCalls::ScopedSystemCalls(SystemCalls calls)
{
    Installed &hooks = installed();
    const QMutexLocker lock(&hooks.mutex);
    hooks.calls = std::move(calls);
}

ScopedSystemCalls::~ScopedSystemCalls()
{
    Installed &hooks = installed();
    const QMutexLocker lock(&hooks.mutex);
    hooks.calls = {};
}

} // namespace AtomicFile
