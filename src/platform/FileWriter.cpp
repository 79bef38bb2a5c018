#include "platform/FileWriter.h"

#include "platform/Diagnostics.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

struct FileWriter::Private {
    struct Waiting {
        Kind kind = Kind::Cache;
        Job job;
        // Of the content it brings to pending; 0 for none.
        quint64 serial = 0;
    };
    struct Content {
        quint64 serial = 0;
        Pending content;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // Keys in the order their jobs were first handed over; the job of each.
    QList<QString> order;
    QHash<QString, Waiting> waiting;
    // The newest content handed over for each file, until the job that puts
    // it on the disk has run (whether the disk took it or not).
    QHash<QString, Content> pending;
    quint64 lastSerial = 0;
    bool running = false;
    // finish() waited as long as it may for a disk that did not answer.
    bool gaveUp = false;
    bool stopping = false;
    std::thread thread;
    std::thread::id writerId;

    // Held while a flusher is called, so its handle cannot go meanwhile.
    std::recursive_mutex flushersMutex;
    QMap<quint64, Flush> flushers;
    quint64 lastFlusher = 0;

    bool drained() const { return order.isEmpty() && !running; }

    // The first kept file waiting, else the first cache: two fsyncs per
    // cache file would otherwise stand between a changed setting and the
    // disk, seconds on slow media.
    QString takeNext()
    {
        qsizetype next = 0;
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (waiting.constFind(order[i])->kind == Kind::Kept) {
                next = i;
                break;
            }
        }
        return order.takeAt(next);
    }

    void forget(const QString &key, quint64 serial)
    {
        const auto content = pending.constFind(key);
        if (content != pending.cend() && content->serial == serial)
            pending.erase(content);
    }

    // Jobs of this kind not yet begun are given up; the files keep what the
    // disk already has.
    int dropWaiting(Kind kind)
    {
        int dropped = 0;
        for (qsizetype i = order.size() - 1; i >= 0; --i) {
            const auto job = waiting.constFind(order[i]);
            if (job->kind != kind)
                continue;
            forget(order[i], job->serial);
            waiting.erase(job);
            order.removeAt(i);
            ++dropped;
        }
        return dropped;
    }

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !order.isEmpty(); });
            // Stopping with nothing left; what was waiting has been written
            // or given up.
            if (order.isEmpty())
                return;
            const QString key = takeNext();
            Waiting job = waiting.take(key);
            running = true;
            lock.unlock();
            if (job.job)
                job.job();
            job.job = {};
            lock.lock();
            running = false;
            forget(key, job.serial);
            if (drained())
                idle.notify_all();
        }
    }
};

FileWriter::FileWriter()
    : d(new Private)
{
    d->thread = std::thread([this] { d->loop(); });
    d->writerId = d->thread.get_id();
}

FileWriter::~FileWriter()
{
    {
        const std::lock_guard lock(d->mutex);
        d->stopping = true;
        d->order.clear();
        d->waiting.clear();
        d->pending.clear();
    }
    d->wake.notify_all();
    d->thread.join();
    delete d;
}

FileWriter &FileWriter::shared()
{
    static FileWriter *const instance = [] {
        auto *writer = new FileWriter;
        // What is still waiting when the process ends is written within the
        // patience of finish(); a disk that hangs past it does not keep the
        // program alive.
        std::atexit([] { shared().end(); });
        return writer;
    }();
    return *instance;
}

void FileWriter::end()
{
    const bool done = finish();
    std::unique_lock lock(d->mutex);
    if (d->stopping)
        return;
    d->stopping = true;
    d->order.clear();
    d->waiting.clear();
    d->pending.clear();
    const bool stuck = d->running && !done;
    lock.unlock();
    d->wake.notify_all();
    // A thread stuck in a disk that did not answer in time is left behind;
    // the process ends it with everything else.
    if (stuck)
        d->thread.detach();
    else
        d->thread.join();
}

void FileWriter::write(Kind kind, const QString &path, QByteArray bytes, AtomicFile::Access access,
                       Done done)
{
    Pending content{.removed = false, .bytes = bytes};
    hand(
        kind, path,
        [kind, path, bytes = std::move(bytes), access, done = std::move(done)] {
            // What the user set is never written over a file they made
            // read-only meanwhile; a cache is ours to replace.
            const AtomicFile::Outcome outcome = kind == Kind::Kept
                                                    ? AtomicFile::writeKept(path, bytes, access)
                                                    : AtomicFile::writeChanged(path, bytes, access);
            if (done)
                done(outcome);
        },
        std::move(content));
}

void FileWriter::remove(Kind kind, const QString &path)
{
    hand(
        kind, path, [path] { QFile::remove(path); }, Pending{.removed = true, .bytes = {}});
}

void FileWriter::submit(Kind kind, const QString &key, Job job)
{
    hand(kind, key, std::move(job), std::nullopt);
}

void FileWriter::hand(Kind kind, const QString &key, Job job, std::optional<Pending> content)
{
    {
        const std::lock_guard lock(d->mutex);
        if (d->stopping)
            return;
        quint64 serial = 0;
        if (content) {
            serial = ++d->lastSerial;
            d->pending.insert(key, {serial, std::move(*content)});
        } else {
            // What the job leaves in the file is its own to know.
            d->pending.remove(key);
        }
        if (!d->waiting.contains(key))
            d->order.append(key);
        d->waiting.insert(key, {kind, std::move(job), serial});
    }
    d->wake.notify_one();
}

std::optional<FileWriter::Pending> FileWriter::pending(const QString &path) const
{
    const std::lock_guard lock(d->mutex);
    const auto content = d->pending.constFind(path);
    if (content == d->pending.cend())
        return std::nullopt;
    return content->content;
}

bool FileWriter::waitUntilIdle(std::optional<std::chrono::milliseconds> limit)
{
    std::unique_lock lock(d->mutex);
    const auto drained = [this] { return d->drained(); };
    // The writer cannot wait for itself.
    if (std::this_thread::get_id() == d->writerId)
        return false;
    if (!limit) {
        d->idle.wait(lock, drained);
        return true;
    }
    return d->idle.wait_for(lock, *limit, drained);
}

FileWriter::Flusher::Flusher(FileWriter &writer, Flush flush)
    : m_writer(&writer)
{
    const std::lock_guard lock(writer.d->flushersMutex);
    m_id = ++writer.d->lastFlusher;
    writer.d->flushers.insert(m_id, std::move(flush));
}

FileWriter::Flusher::~Flusher()
{
    if (!m_writer)
        return;
    const std::lock_guard lock(m_writer->d->flushersMutex);
    m_writer->d->flushers.remove(m_id);
}

void FileWriter::askFlushers()
{
    // Recursive: a flusher may make or drop a handle of its own.
    const std::lock_guard lock(d->flushersMutex);
    const QList<quint64> ids = d->flushers.keys();
    for (const quint64 id : ids) {
        const auto found = d->flushers.constFind(id);
        if (found == d->flushers.cend() || !*found)
            continue;
        // A copy: a flusher that drops its own handle removes the entry,
        // and with it the function while it runs.
        const Flush flush = *found;
        flush();
    }
}

void FileWriter::retryFailed()
{
    {
        const std::lock_guard lock(d->mutex);
        if (d->stopping)
            return;
    }
    askFlushers();
}

bool FileWriter::finish(std::chrono::milliseconds cachePatience,
                        std::chrono::milliseconds keptPatience)
{
    if (std::this_thread::get_id() == d->writerId)
        return false;
    // The flushers' work is part of what the patience allows.
    const auto start = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(d->mutex);
        if (d->gaveUp || d->stopping)
            return d->drained();
    }
    // Outside the writer's lock: a flusher hands its files over.
    askFlushers();
    std::unique_lock lock(d->mutex);
    const auto drained = [this] { return d->drained(); };
    if (d->gaveUp || d->stopping)
        return drained();
    if (d->idle.wait_until(lock, start + cachePatience, drained))
        return true;
    const int caches = d->dropWaiting(Kind::Cache);
    const bool done
        = d->idle.wait_until(lock, start + std::max(keptPatience, cachePatience), drained);
    d->gaveUp = !done;
    const qsizetype kept = d->order.size();
    lock.unlock();
    if (!done) {
        Diagnostics::log(u"the disk did not answer at the end: %1 cached files given up, %2 "
                         u"others still waiting"_s.arg(caches)
                             .arg(kept));
    } else if (caches > 0) {
        Diagnostics::log(u"the disk was slow at the end: %1 cached files given up"_s.arg(caches));
    }
    return done && caches == 0;
}
