#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// What the clock can fetch or work out again (the day's bundle, outside
// answers, the Hijri authority's offset, the theme), kept apart from the
// settings: each entry is a file of its own under
// $XDG_CACHE_HOME/Sorvane/Entries, written through AtomicFile, holding the
// moment it was stored and a checksum. A damaged, cut-off or unreadable file
// reads as no entry, so a cache can cost a refetch but never a setting.
//
// Entries are read from disk once and kept in memory. Writes and removals go
// to the writer thread (FileWriter), so the caller never waits on the disk;
// an entry written several times while the disk is busy costs one write. An
// entry read while its write is still on the way is read as it was handed
// over. A write that fails (a full disk) still serves the new value to this
// run. Safe to use from any thread.
class CacheStore
{
public:
    struct Entry {
        // None for an entry that is only a time stamp.
        std::optional<QByteArray> data;
        // Seconds since 1970 when it was stored.
        double stamp = 0;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    explicit CacheStore(const QString &folder);
    ~CacheStore();
    CacheStore(const CacheStore &) = delete;
    CacheStore &operator=(const CacheStore &) = delete;

    // The application's entries.
    static CacheStore &shared();
    // Binds shared() afresh to the current XDG folders (tests with a private home).
    static void resetShared();
    static QString standardFolder();

    QString folder() const { return m_folder; }
    // The file that holds the key's entry.
    QString pathOf(const QString &key) const;

    std::optional<Entry> entry(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    // 0 when there is no entry.
    double stamp(const QString &key) const;

    // Replaces the entry, served from memory at once; its file is written
    // later on the writer thread. True: accepted (whether it reaches the disk
    // is the writer's to find out, and a failure costs only a refetch).
    bool store(const QString &key, const Entry &entry);
    // A new time stamp; the data stays as it is.
    bool touch(const QString &key, double stamp);
    void remove(const QString &key);
    // Waits until every write and removal handed over so far is done, or
    // `limit` has passed (none: as long as that takes); true when nothing is
    // left. Never for a change the user is making.
    bool flush(std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // The last write of an entry failed and none has worked since.
    bool lastWriteFailed() const;
    // Forgets what was read into memory: the files were removed underneath
    // (the clean-up after a new build).
    void forgetAll();

    // The file form of an entry, and back; nothing when the bytes are not a
    // whole entry.
    static QByteArray encode(const Entry &entry);
    static std::optional<Entry> decode(const QByteArray &bytes);

private:
    std::optional<Entry> loadLocked(const QString &key) const;
    bool writeLocked(const QString &key, const Entry &entry);
    void pruneOnce();
    static void prune(const QString &folder);

    const QString m_folder;
    mutable QMutex m_mutex;
    // Every key read or written in this run; none where no entry exists.
    mutable QHash<QString, std::optional<Entry>> m_entries;
    bool m_pruned = false;
    // Whether the writer met a failure, shared with the writes still waiting.
    struct Failures;
    std::shared_ptr<Failures> m_failures;
};
