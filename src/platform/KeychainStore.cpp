#include "platform/KeychainStore.h"

#include "platform/AppPaths.h"
#include "platform/Diagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

QMutex sharedMutex;
std::unique_ptr<KeychainStore> sharedStore;

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions othersMayTouch
    = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The desktop keyring may have to be unlocked by the user, but the clock must
// not stall its start on a service that never answers.
constexpr int serviceAnswerBoundMs = 5000;

const QString serviceName = u"Sorvane"_s;

} // namespace

KeychainStore::~KeychainStore() = default;

std::optional<QString> KeychainStore::copyMatching(const QString &account)
{
    const std::optional<QByteArray> bytes = data(account);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(*bytes);
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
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

FileKeychainStore::FileKeychainStore(const QString &filePath)
    : m_filePath(filePath)
{}

QString FileKeychainStore::standardFolderName()
{
    return u"Keychain"_s;
}

QString FileKeychainStore::standardPath()
{
    return AppPaths::applicationSupport() + u'/' + standardFolderName() + u"/items.json"_s;
}

namespace {

// The items as stored: account -> base64 of the value. A missing, unreadable
// or malformed file holds no items.
QJsonObject readItems(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    // A copy someone loosened is closed again before it is read.
    if (file.permissions() & othersMayTouch)
        file.setPermissions(ownerOnlyFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject{};
}

} // namespace

std::optional<QByteArray> FileKeychainStore::data(const QString &account)
{
    const QJsonValue value = readItems(m_filePath).value(account);
    if (!value.isString())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool FileKeychainStore::upsert(const QString &account, const QByteArray &data)
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnlyFolder))
        return false;

    QJsonObject items = readItems(m_filePath);
    items.insert(account, QString::fromLatin1(data.toBase64()));

    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Closed to everyone else before a single byte is in it.
    if (!file.setPermissions(ownerOnlyFile)) {
        file.cancelWriting();
        return false;
    }
    file.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
    return file.commit();
}

// ---------------------------------------------------------------------------

namespace {

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs one QtKeychain job to its end or to the bound, whichever comes first.
// A job still running at the bound deletes itself when it ends.
JobOutcome runJob(QKeychain::Job *job)
{
    auto outcome = std::make_shared<JobOutcome>();
    QEventLoop loop;
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job *done) {
        outcome->finished = true;
        outcome->error = done->error();
        if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome->data = reader->binaryData();
        loop.quit();
    });
    QTimer::singleShot(serviceAnswerBoundMs, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome->finished)
        loop.exec();
    return *outcome;
}

} // namespace

SystemKeychainStore::SystemKeychainStore(const QString &fallbackPath)
    : m_fallback(fallbackPath)
{}

SystemKeychainStore::~SystemKeychainStore() = default;

bool SystemKeychainStore::serviceUsable() const
{
    // QtKeychain talks D-Bus through the event loop of the main thread.
    return !m_serviceFailed && QCoreApplication::instance()
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void SystemKeychainStore::giveUpOnService()
{
    if (!m_serviceFailed)
        Diagnostics::log(u"no keychain service answers; keeping identifiers in a private file"_s);
    m_serviceFailed = true;
}

std::optional<QByteArray> SystemKeychainStore::data(const QString &account)
{
    if (serviceUsable()) {
        auto *job = new QKeychain::ReadPasswordJob(serviceName);
        job->setKey(account);
        const JobOutcome outcome = runJob(job);
        if (outcome.finished && outcome.error == QKeychain::NoError && !outcome.data.isEmpty())
            return outcome.data;
        if (!outcome.finished || outcome.error != QKeychain::EntryNotFound)
            giveUpOnService();
    }
    // Items written while no service answered are found here later as well.
    return m_fallback.data(account);
}

bool SystemKeychainStore::upsert(const QString &account, const QByteArray &data)
{
    if (serviceUsable()) {
        auto *job = new QKeychain::WritePasswordJob(serviceName);
        job->setKey(account);
        job->setBinaryData(data);
        const JobOutcome outcome = runJob(job);
        if (outcome.finished && outcome.error == QKeychain::NoError)
            return true;
        giveUpOnService();
    }
    return m_fallback.upsert(account, data);
}
