#include "support/TempHome.h"

#include "platform/KeychainStore.h"
#include "platform/Preferences.h"

#include <QDir>

TempHome::TempHome()
{
    set("HOME", m_dir.path());
    set("XDG_CONFIG_HOME", configHome());
    set("XDG_DATA_HOME", dataHome());
    set("XDG_CACHE_HOME", cacheHome());
    for (const QString &folder : {configHome(), dataHome(), cacheHome()})
        QDir().mkpath(folder);
    Preferences::resetStandard();
    m_keychainPath = FileKeychainStore::standardPath();
    KeychainStore::setShared(std::make_unique<FileKeychainStore>(m_keychainPath));
}

TempHome::~TempHome()
{
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
    Preferences::resetStandard();
    KeychainStore::setShared(nullptr);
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

void TempHome::set(const char *name, const QString &value)
{
    std::optional<QByteArray> previous;
    if (qEnvironmentVariableIsSet(name))
        previous = qgetenv(name);
    m_saved.append({QByteArray(name), previous});
    qputenv(name, value.toLocal8Bit());
}
