#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// The one thread that puts the clock's files on the disk, so the interface
// thread never waits for a write, an fsync or a rename. A caller serialises
// what it keeps and hands the bytes over; it goes on serving its values from
// memory at once.
//
// Per file only the newest bytes handed over are written: many changes in a
// row cost one write. Jobs for one file run in the order they were handed
// over, and only one job runs at a time. Each write goes through AtomicFile,
// so a write that does not fully reach the disk never replaces the good file.
// What a job learns (written, or why not) reaches its `done`, called on the
// writer's thread.
class FileWriter
{
public:
    using Done = std::function<void(const AtomicFile::Outcome &)>;
    using Job = std::function<void()>;

    // The application's writer (never destroyed; the process end drains it).
    static FileWriter &shared();

    // Replaces the file at `path` with `bytes`, after every job handed over
    // for it before; a job for it still waiting is dropped in favour of this.
    void write(const QString &path, QByteArray bytes,
               AtomicFile::Access access = AtomicFile::Access::Usual, Done done = {});
    // Runs `job` on the writer in place of any job still waiting under the
    // same key (a file's path, or a name for work that is no file's).
    void submit(const QString &key, Job job);

    // Waits until every job handed over so far has run, or the bound has
    // passed; true when nothing is left. Meant for the end of the program and
    // for explicit syncs, never for a change the user is making.
    bool flush(std::chrono::milliseconds bound = defaultBound);
    static constexpr std::chrono::milliseconds defaultBound = std::chrono::seconds(5);

    // Called on the writer's thread before each job, with its key. Tests
    // count writes here, or hold the writer up as a slow disk would.
    using Hook = std::function<void(const QString &key)>;
    class ScopedHook
    {
    public:
        explicit ScopedHook(Hook hook);
        ~ScopedHook();
        ScopedHook(const ScopedHook &) = delete;
        ScopedHook &operator=(const ScopedHook &) = delete;
    };

    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

private:
    FileWriter();
    ~FileWriter();
    struct Private;
    Private *const d;
};
