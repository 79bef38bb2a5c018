#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "support/ScopedEnvironment.h"

#include <optional>
#include <utility>

// A private home for one test: HOME and the XDG config, data and cache
// folders point into a fresh temporary folder until the object goes away,
// Preferences::standard() is a fresh, empty store inside it, and
// KeychainStore::shared() keeps its items in a file inside it (never in the
// machine's own keyring). Its user has not accepted the privacy terms, so
// nothing reaches the maker's server until a test says otherwise. It goes
// once the writer thread has put what the test handed it into the home.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString configHome() const;
    QString dataHome() const;
    QString cacheHome() const;
    // The file KeychainStore::shared() writes.
    QString keychainPath() const { return m_keychainPath; }

private:
    QTemporaryDir m_dir;
    QString m_keychainPath;
    ScopedEnvStack m_env;
};
