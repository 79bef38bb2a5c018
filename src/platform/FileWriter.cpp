#include "platform/FileWriter.h"

#include <QHash>
#include <QList>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

struct FileWriter::Private {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // Keys in the order their jobs were first handed over; the job of each.
    QList<QString> order;
    QHash<QString, Job> waiting;
    bool running = false;
    bool stopping = false;
    Hook hook;
    std::thread thread;

    bool drained() const { return order.isEmpty() && !running; }

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !order.isEmpty(); });
            // Stopping with nothing left; what was waiting has been written.
            if (order.isEmpty())
                return;
            const QString key = order.takeFirst();
            Job job = waiting.take(key);
            const Hook before = hook;
            running = true;
            lock.unlock();
            if (before)
                before(key);
            if (job)
                job();
            job = {};
            lock.lock();
            running = false;
            if (drained())
                idle.notify_all();
        }
    }
};

FileWriter::FileWriter()
    : d(new Private)
{
    d->thread = std::thread([this] { d->loop(); });
}

FileWriter::~FileWriter()
{
    {
        const std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->thread.join();
    delete d;
}

FileWriter &FileWriter::shared()
{
    static FileWriter *const instance = [] {
        auto *writer = new FileWriter;
        // At the end of the process what is still waiting is written, within
        // the bound; a disk that hangs past it does not keep the program alive.
        std::atexit([] {
            FileWriter &w = shared();
            const bool done = w.flush();
            std::unique_lock lock(w.d->mutex);
            w.d->stopping = true;
            w.d->order.clear();
            w.d->waiting.clear();
            const bool busy = w.d->running || !done;
            lock.unlock();
            w.d->wake.notify_all();
            if (busy)
                w.d->thread.detach();
            else
                w.d->thread.join();
        });
        return writer;
    }();
    return *instance;
}

void FileWriter::write(const QString &path, QByteArray bytes, AtomicFile::Access access, Done done)
{
    submit(path, [path, bytes = std::move(bytes), access, done = std::move(done)] {
        const AtomicFile::Outcome outcome = AtomicFile::write(path, bytes, access);
        if (done)
            done(outcome);
    });
}

void FileWriter::submit(const QString &key, Job job)
{
    {
        const std::lock_guard lock(d->mutex);
        if (d->stopping)
            return;
        if (!d->waiting.contains(key))
            d->order.append(key);
        d->waiting.insert(key, std::move(job));
    }
    d->wake.notify_one();
}

bool FileWriter::flush(std::chrono::milliseconds bound)
{
    std::unique_lock lock(d->mutex);
    if (d->thread.get_id() == std::this_thread::get_id())
        return false;
    return d->idle.wait_for(lock, bound, [this] { return d->drained(); });
}

FileWriter::ScopedHook::ScopedHook(Hook hook)
{
    FileWriter &writer = shared();
    const std::lock_guard lock(writer.d->mutex);
    writer.d->hook = std::move(hook);
}

FileWriter::ScopedHook::~ScopedHook()
{
    FileWriter &writer = shared();
    const std::lock_guard lock(writer.d->mutex);
    writer.d->hook = {};
}
