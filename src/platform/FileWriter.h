#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The one thread that puts the clock's files on the disk, so the interface
// thread never waits for a write, an fsync or a rename. A caller serialises
// what it keeps and hands the bytes over; it goes on serving its values from
// memory at once.
//
// Per file only the newest bytes handed over are written: many changes in a
// row cost one write. Jobs for one file run in the order they were handed
// over, and only one job runs at a time; a kept file's job (what the user set)
// goes before every cache still waiting, so a burst of cache writes never
// holds a changed setting back. Each write goes through AtomicFile,
// so a write that does not fully reach the disk never replaces the good file.
// What a job learns (written, or why not) reaches its `done`, called on the
// writer's thread.
//
// Whoever reads a file the writer may still be busy with asks pending()
// first: bytes handed over are what the file holds from then on, as far as
// this process is concerned, whether or not the disk has them yet.
class FileWriter
{
public:
    // What the end of the program costs the user if a file is not written by
    // then; see finish().
    enum class Kind {
        // Fetched or worked out again later (a cache): a refetch.
        Cache,
        // Set by the user, or promised to them (the settings, the notification
        // schedule): what they set.
        Kept,
    };
    using Done = std::function<void(const AtomicFile::Outcome &)>;
    using Job = std::function<void()>;

    // The application's writer (never destroyed; the process end drains it).
    static FileWriter &shared();
    // A writer of its own (tests); it ends with its thread, after the jobs
    // already begun.
    FileWriter();
    ~FileWriter();

    // Replaces the file at `path` with `bytes`, after every job handed over
    // for it before; a job for it still waiting is dropped in favour of this.
    // A file that holds those bytes already is left as it is (a success).
    // A kept file is checked when its job runs (AtomicFile::writeKept): one
    // its owner made read-only, or that may not be read, is left as it is.
    void write(Kind kind, const QString &path, QByteArray bytes,
               AtomicFile::Access access = AtomicFile::Access::Usual, Done done = {});
    // Removes the file at `path`, in the same order as writes of it.
    void remove(Kind kind, const QString &path);
    // Runs `job` on the writer in place of any job still waiting under the
    // same key (a file's path, or a name for work that is no file's). What it
    // does to a file is not known to pending().
    void submit(Kind kind, const QString &key, Job job);

    // What the file at `path` holds once the writer has done what it was
    // handed for it: nothing when no write or removal of it is on its way.
    struct Pending {
        // Removed; otherwise `bytes` replace it.
        bool removed = false;
        QByteArray bytes;
    };
    std::optional<Pending> pending(const QString &path) const;

    // Waits until every job handed over so far has run, or `limit` has
    // passed (none: as long as that takes); true when nothing is left. For
    // explicit syncs and tests, never for a change the user is making.
    bool waitUntilIdle(std::optional<std::chrono::milliseconds> limit = std::nullopt);

    // Something that holds writes back for a moment (to make many changes one
    // write) or keeps what a failed write could not save hands it over when
    // asked: finish() asks each before it waits, on the thread that calls it,
    // so nothing held back is lost at the end of the program, and
    // retryFailed() asks each when another save has worked. A flush hands
    // its files to the writer and returns; it never writes them itself, so
    // the patience of finish() holds for its work too. The handle removes it
    // again (keep it alive no longer than what it calls); one that is being
    // called is waited for, and may drop its own handle.
    using Flush = std::function<void()>;
    class Flusher
    {
    public:
        Flusher() = default;
        Flusher(FileWriter &writer, Flush flush);
        ~Flusher();
        Flusher(const Flusher &) = delete;
        Flusher &operator=(const Flusher &) = delete;

    private:
        FileWriter *m_writer = nullptr;
        quint64 m_id = 0;
    };

    // Asks every flusher to hand over what a failed write could not save:
    // a save that works says the disk takes writes again. On the calling
    // thread (the stores' own, the main one).
    void retryFailed();

    // The end of the program: first every flusher hands over what it holds,
    // then what waits is written, the kept files first (as always).
    // A disk that does not answer does not keep the program from ending:
    // caches not yet begun after `cachePatience` are given up (they cost a
    // refetch), and the wait ends after `keptPatience` in all, both counted
    // from the call, which allows a slow disk its time for what the user
    // set. A call after one that gave up waits no more. True when nothing
    // was left behind; what was is logged.
    bool finish(std::chrono::milliseconds cachePatience = std::chrono::seconds(1),
                std::chrono::milliseconds keptPatience = std::chrono::seconds(10));

    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

private:
    // The process ends: finish(), then the thread stops, or is left behind
    // when a disk holds it.
    void end();
    void hand(Kind kind, const QString &key, Job job, std::optional<Pending> content);
    void askFlushers();

    struct Private;
    Private *const d;
};
