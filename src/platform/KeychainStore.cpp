#include "platform/KeychainStore.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Diagnostics.h"
#include "platform/SaveNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

QMutex sharedMutex;
std::unique_ptr<KeychainStore> sharedStore;

constexpr QFileDevice::Permissions ownerOnlyFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A service that has not answered by then is taken for absent, so the calls
// queued behind it reach the private file rather than waiting on forever.
constexpr std::chrono::milliseconds serviceAnswerBound{5000};

const QString serviceName = u"Sorvane"_s;

} // namespace

KeychainStore::~KeychainStore() = default;

QCoro::Task<std::optional<QString>> KeychainStore::copyMatching(QString account)
{
    const std::optional<QByteArray> bytes = co_await data(account);
    if (!bytes || bytes->isEmpty())
        co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(*bytes);
    if (decoder.hasError() || text.isEmpty())
        co_return std::nullopt;
    co_return text;
}

KeychainStore &KeychainStore::shared()
{
    const QMutexLocker lock(&sharedMutex);
    if (!sharedStore)
        sharedStore = std::make_unique<SystemKeychainStore>();
    return *sharedStore;
}

void KeychainStore::setShared(std::unique_ptr<KeychainStore> store)
{
    const QMutexLocker lock(&sharedMutex);
    sharedStore = std::move(store);
}

// ---------------------------------------------------------------------------

struct FileKeychainStore::Items {
    QString path;
    QMutex mutex;
    QMap<QString, QByteArray> unsaved;

    // Puts the unsaved items into the file; the caller holds the mutex.
    bool saveLocked();
};

FileKeychainStore::FileKeychainStore(const QString &filePath, FileWriter &writer)
    : m_items([&filePath] {
        auto items = std::make_shared<Items>();
        items->path = filePath;
        return items;
    }())
    , m_flusher(writer, [items = m_items, &writer] {
        {
            const QMutexLocker lock(&items->mutex);
            if (items->unsaved.isEmpty())
                return;
        }
        // On the writer, like every other file: a disk that hangs holds
        // the writer, not the caller, and the end's patience counts it.
        writer.submit(FileWriter::Kind::Kept, items->path, [items] {
            const QMutexLocker lock(&items->mutex);
            if (!items->unsaved.isEmpty())
                items->saveLocked();
        });
    })
{}

FileKeychainStore::~FileKeychainStore() = default;

QString FileKeychainStore::filePath() const
{
    return m_items->path;
}

QString FileKeychainStore::standardFolderName()
{
    return u"Keychain"_s;
}

QString FileKeychainStore::standardPath()
{
    return AppPaths::applicationSupport() + u'/' + standardFolderName() + u"/items.json"_s;
}

namespace {

// The items as stored: account -> base64 of the value. A missing or
// malformed file holds no items; one that cannot be read, nothing known.
std::optional<QJsonObject> readItems(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QJsonObject{};
    // A copy someone loosened is closed again before it is read; one its
    // owner made read-only stays as it is.
    AtomicFile::closeToOthers(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject{};
}

QString encoded(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

} // namespace

QCoro::Task<std::optional<QByteArray>> FileKeychainStore::data(QString account)
{
    co_return read(account);
}

QCoro::Task<bool> FileKeychainStore::upsert(QString account, QByteArray data)
{
    co_return write(account, data);
}

std::optional<QByteArray> FileKeychainStore::read(const QString &account) const
{
    const QMutexLocker lock(&m_items->mutex);
    if (const auto unsaved = m_items->unsaved.constFind(account);
        unsaved != m_items->unsaved.cend())
        return *unsaved;
    const QJsonValue value = readItems(m_items->path).value_or(QJsonObject{}).value(account);
    if (!value.isString())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool FileKeychainStore::write(const QString &account, const QByteArray &data)
{
    const QMutexLocker lock(&m_items->mutex);
    m_items->unsaved.insert(account, data);
    return m_items->saveLocked();
}

bool FileKeychainStore::Items::saveLocked()
{
    const auto failed = [](const QString &reason) {
        SaveNotice::shared().saveFailed(SaveNotice::Kept::Identity, reason);
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(u"the folder %1 cannot be made"_s.arg(folder));
    if (!QFile::setPermissions(folder, ownerOnlyFolder))
        return failed(u"the folder %1 cannot be closed to others"_s.arg(folder));
    // The items in a file that cannot be read would be lost with it.
    if (const AtomicFile::Outcome standing = AtomicFile::replaceable(path); !standing)
        return failed(standing.reason());
    const std::optional<QJsonObject> stored = readItems(path);
    if (!stored)
        return failed(u"the file %1 may not be read"_s.arg(path));

    QJsonObject items = *stored;
    for (auto it = unsaved.cbegin(); it != unsaved.cend(); ++it)
        items.insert(it.key(), encoded(it.value()));
    // What is already kept is not written again: an unchanged file costs
    // nothing, not even on a full disk.
    if (items == *stored && QFileInfo::exists(path)) {
        unsaved.clear();
        SaveNotice::shared().saved(SaveNotice::Kept::Identity);
        return true;
    }

    // Closed to everyone else before a single byte is in it; the items
    // already kept stay whole until the new file is.
    const AtomicFile::Outcome outcome = AtomicFile::write(
        path, QJsonDocument(items).toJson(QJsonDocument::Compact),
        AtomicFile::Access::OwnerOnly);
    if (!outcome)
        return failed(outcome.reason());
    unsaved.clear();
    SaveNotice::shared().saved(SaveNotice::Kept::Identity);
    return true;
}

// ---------------------------------------------------------------------------

namespace {

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs one QtKeychain job to its end or to the bound, whichever comes first,
// on the event loop of the caller's thread. A job still running at the bound
// deletes itself when it ends.
QCoro::Task<JobOutcome> runJob(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    // Listening before the job starts, so no answer can slip past.
    auto finished = qCoro(job, &QKeychain::Job::finished, serviceAnswerBound);
    job->start();
    const auto done = co_await std::move(finished);

    JobOutcome outcome;
    if (!done) {
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        co_return outcome;
    }
    outcome.finished = true;
    outcome.error = job->error();
    if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(job))
        outcome.data = reader->binaryData();
    // Resumed from the job's own signal: it goes once that has returned.
    job->deleteLater();
    co_return outcome;
}

} // namespace

SystemKeychainStore::SystemKeychainStore(const QString &fallbackPath)
    : m_fallback(fallbackPath)
{}

SystemKeychainStore::~SystemKeychainStore() = default;

bool SystemKeychainStore::serviceUsable() const
{
    return !m_serviceFailed;
}

void SystemKeychainStore::giveUpOnService()
{
    if (!m_serviceFailed)
        Diagnostics::log(u"no keychain service answers; keeping identifiers in a private file"_s);
    m_serviceFailed = true;
}

namespace {

// QtKeychain talks D-Bus through the event loop of the main thread, where
// the queue of calls lives too.
bool onMainThread()
{
    return QCoreApplication::instance()
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

QCoro::Task<std::optional<QByteArray>> SystemKeychainStore::data(QString account)
{
    if (!onMainThread())
        co_return m_fallback.read(account);
    // Named rather than a temporary: g++ 12 destroys temporaries of a
    // co_await expression twice.
    auto job = [this, account] { return readInTurn(account); };
    co_return co_await m_queue.run(std::move(job));
}

QCoro::Task<bool> SystemKeychainStore::upsert(QString account, QByteArray data)
{
    if (!onMainThread())
        co_return m_fallback.write(account, data);
    auto job = [this, account, data] { return writeInTurn(account, data); };
    co_return co_await m_queue.run(std::move(job));
}

QCoro::Task<std::optional<QByteArray>> SystemKeychainStore::readInTurn(QString account)
{
    if (serviceUsable()) {
        auto *job = new QKeychain::ReadPasswordJob(serviceName);
        job->setKey(account);
        const JobOutcome outcome = co_await runJob(job);
        if (outcome.finished && outcome.error == QKeychain::NoError && !outcome.data.isEmpty())
            co_return outcome.data;
        if (!outcome.finished || outcome.error != QKeychain::EntryNotFound)
            giveUpOnService();
    }
    // Items written while no service answered are found here later as well.
    co_return m_fallback.read(account);
}

QCoro::Task<bool> SystemKeychainStore::writeInTurn(QString account, QByteArray data)
{
    if (serviceUsable()) {
        auto *job = new QKeychain::WritePasswordJob(serviceName);
        job->setKey(account);
        job->setBinaryData(data);
        const JobOutcome outcome = co_await runJob(job);
        if (outcome.finished && outcome.error == QKeychain::NoError)
            co_return true;
        giveUpOnService();
    }
    co_return m_fallback.write(account, data);
}
