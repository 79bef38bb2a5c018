#pragma once

#include "platform/FileWriter.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The key/value preferences store: one INI file readable only by the user
// from its first byte. The values live in memory and serve every read at
// once; every change hands the whole file to the writer thread (FileWriter),
// which puts it on the disk through AtomicFile, so the caller never waits on
// the disk and the file on disk is always either the last good one or a new
// one whole, never a torn mix. Changes made in a row while the disk is busy
// cost one write, and a store opened on the file meanwhile starts from the
// values on their way. A write that fails (a full disk) keeps the values in
// memory, tells the user once (SaveNotice) and is tried again with the next
// change, and at the end of the program (FileWriter::finish()).
//
// An existing file this user cannot read, or may not write (left by a run
// under sudo, or made read-only by its owner), is never replaced: it would
// lose what it holds, or go against the owner's word. This is asked at every
// write, not only at the start, as the clock runs all day: the values live in
// memory meanwhile, the user is told once what is wrong and where, and the
// first change after the file may be written again saves them all. A file
// that could not be read at the start is never replaced in that run.
//
// Keys are taken as the file's reader takes them: a doubled slash is one,
// and a leading or trailing one is dropped ("/a//b/" is "a/b"), so a key
// reads back under the key it was written with. A key that is nothing but
// slashes names nothing.
//
// Values read back from disk are text, so every typed read converts; a
// missing or unconvertible value reads as 0, false or nothing. Safe to use
// from any thread.
class Preferences
{
public:
    explicit Preferences(const QString &filePath);
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // The application's store, $XDG_CONFIG_HOME/Sorvane/Sorvane.conf.
    static Preferences &standard();
    // Binds standard() afresh to the current XDG folders (tests with a private home).
    static void resetStandard();
    static QString standardPath();

    QString filePath() const;

    // Whether any value is stored under the key.
    bool contains(const QString &key) const;
    QVariant object(const QString &key) const;
    // Text stored under the key (numbers and truth values read as their text).
    std::optional<QString> string(const QString &key) const;
    // 0 when missing; "6" reads as 6 and "6.7" as 6; a whole number reads back
    // exactly over the full 64-bit range.
    qint64 integer(const QString &key) const;
    double doubleValue(const QString &key) const;
    // "true", "1" and any non-zero number read as true.
    bool boolean(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setBool(const QString &key, bool value);
    void setData(const QString &key, const QByteArray &value);
    // Stores a value exactly as another key holds it (carrying entries across).
    void setObject(const QString &key, const QVariant &value);
    // Several values in one write of the file: none is on disk without the
    // others. An invalid QVariant removes its key in the same write.
    void setValues(const QList<std::pair<QString, QVariant>> &values);
    void remove(const QString &key);
    // Removes every key for which keep() is false, in one write.
    void removeAllExcept(const std::function<bool(const QString &)> &keep);

    // Only keys for which known() is true are carried forward: the others,
    // found in the file (left by other programs or damage), are dropped from
    // memory now and from the file at its next write. A damaged line read
    // as a section header ("[x]") puts every key after it under that
    // section: a known key found there ("x/key") is taken back under its own
    // name first, unless that is stored already.
    void keepOnlyKnownKeys(const std::function<bool(const QString &)> &known);

    QStringList keys() const;
    // Writes the file again when the last write failed, and waits until
    // every change handed over so far has been written or has failed: for
    // tests and explicit syncs, never for a change the user is making.
    void sync();
    // The last write of the file failed and nothing has worked since (as far
    // as the writer has got).
    bool hasUnsavedChanges() const;
    // When the store opened, the file existed but this user could not read
    // it or might not write it: what it holds is not this run's to clean.
    bool isFileOutOfReach() const;

private:
    void write(const QString &key, const QVariant &value);
    // Hands the file to the writer again when its last write failed.
    void retryUnsaved();
    // Hands the whole file to the writer; the caller holds m_mutex.
    void persistLocked();

    mutable QMutex m_mutex;
    QString m_path;
    QMap<QString, QVariant> m_values;
    bool m_outOfReachAtOpen = false;
    // Why the file, which could not be read at the start, is never replaced
    // in this run: what it holds is not known. Empty when it was read; set
    // only while the store is made.
    QString m_unread;
    // What the writer knows of the file; shared with the writes still
    // waiting, which may outlive the store.
    struct Disk;
    std::shared_ptr<Disk> m_disk;
    // Last: gone before anything it calls on.
    FileWriter::Flusher m_flusher;
};
