#include "support/TempHome.h"

#include "network/APIClient.h"
#include "platform/CacheStore.h"
#include "platform/FileWriter.h"
#include "platform/KeychainStore.h"
#include "platform/Preferences.h"
#include "platform/SaveNotice.h"

#include <QCoreApplication>
#include <QDir>

TempHome::TempHome()
{
    m_env.set("HOME", m_dir.path().toLocal8Bit());
    m_env.set("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    m_env.set("XDG_DATA_HOME", dataHome().toLocal8Bit());
    m_env.set("XDG_CACHE_HOME", cacheHome().toLocal8Bit());
    for (const QString &folder : {configHome(), dataHome(), cacheHome()})
        QDir().mkpath(folder);
    Preferences::resetStandard();
    CacheStore::resetShared();
    SaveNotice::shared().reset();
    m_keychainPath = FileKeychainStore::standardPath();
    KeychainStore::setShared(std::make_unique<FileKeychainStore>(m_keychainPath));
    // A new home is a user who has not accepted the privacy terms yet.
    APIClient::setTermsAccepted(false);
}

TempHome::~TempHome()
{
    // What the test handed to the writer lands in this home before it goes,
    // and its reports reach the notice before it is put back.
    FileWriter::shared().waitUntilIdle();
    QCoreApplication::sendPostedEvents(&SaveNotice::shared());
    m_env.restore();
    Preferences::resetStandard();
    CacheStore::resetShared();
    SaveNotice::shared().reset();
    KeychainStore::setShared(nullptr);
    APIClient::setTermsAccepted(false);
}

QString TempHome::configHome() const
{
    return m_dir.filePath(QStringLiteral("config"));
}
QString TempHome::dataHome() const
{
    return m_dir.filePath(QStringLiteral("data"));
}
QString TempHome::cacheHome() const
{
    return m_dir.filePath(QStringLiteral("cache"));
}
