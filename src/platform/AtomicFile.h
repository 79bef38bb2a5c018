#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

#include <sys/types.h>

// The one way the clock replaces a file it keeps. The new bytes go to a
// temporary file beside the target; every byte must be written, flushed to
// the disk and the file closed without an error before it is renamed over
// the target. Until then the previous file stays exactly as it was, so a
// full disk, a quota or a crash never leaves a torn file behind.
//
// (QSaveFile is not enough: Qt 6.4's commit() renames the file into place
// even when its last buffered bytes could not be written, and QSettings
// reports nothing at all.)
namespace AtomicFile {

enum class Access {
    // The file keeps the permissions it had; a new one gets the usual
    // permissions of the user's umask.
    Usual,
    // Readable and writable by the user alone from its first byte (0600).
    OwnerOnly,
};

struct Outcome {
    // The system's error number (errno); 0 when the file was replaced.
    int error = 0;
    // What is wrong in the user's words, naming the file, when the error
    // number alone would mislead (a file that belongs to someone else).
    QString why;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // The error in words the user can act on ("the disk is full").
    QString reason() const;
};

// Replaces the file at `path` with `bytes`, creating missing folders. A link
// is written through to the file it names, as QSaveFile does.
Outcome write(const QString &path, QByteArrayView bytes, Access access = Access::Usual);

// Whether a store may replace the existing file at `path` with what it
// keeps: a file it cannot read would lose what it holds, one it may not
// write is someone else's (a file left by a run under sudo), and one its
// owner made read-only is meant to stay as it is, though the rename itself
// would need only the folder's permission (and root may write anything).
// The refusal (ok() false) says what is wrong and names the file; a missing
// file may be made.
Outcome replaceable(const QString &path);

// As write(), but a file that holds exactly `bytes` already, with the
// permissions `access` asks for, is left as it is (a success): no new file,
// and no failure on a full disk for what was never going to change. For
// stores; a cache whose age is its file's time writes anew.
Outcome writeChanged(const QString &path, QByteArrayView bytes, Access access = Access::Usual);

// For a store of the user's own (the settings, the notification schedule):
// as writeChanged(), once replaceable() allows it at this very moment. The
// clock runs all day, so a file its owner makes read-only while it runs is
// refused at the next save, as QSaveFile refuses one at every open.
Outcome writeKept(const QString &path, QByteArrayView bytes, Access access = Access::Usual);

// Takes the group's and everyone else's permissions away from a file of
// this user that the user may write, keeping the owner's own as they are.
// A file the owner made read-only is left exactly as it is.
void closeToOthers(const QString &path);

// The whole file; empty and false when it is missing or cannot be read.
bool read(const QString &path, QByteArray *bytes);

// Removes what writes of `path` cut off by a crash left beside it (their
// temporary files), once they are an hour old.
void removeLeftovers(const QString &path);
// The same for every target in `folder` and the folders below it.
void removeLeftoversUnder(const QString &folder);

// A test stands in for the system's write(2) and fsync(2) here, to make a
// disk fill up at a chosen byte without a real full disk. A function returns
// what the system call would, setting errno. Unset members use the system.
struct SystemCalls {
    std::function<long(int fd, const char *data, long size)> write;
    std::function<int(int fd)> sync;
    // fchmod(2) of the temporary file, to give it the target's permissions.
    std::function<int(int fd, mode_t mode)> chmod;
};
class ScopedSystemCalls
{
public:
    explicit ScopedSystemCalls(SystemCalls calls);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls &) = delete;
    ScopedSystemCalls &operator=(const ScopedSystemCalls &) = delete;
};

} // namespace AtomicFile
