#pragma once

#include "platform/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// The desktop's autostart entry for a given program, installed as the
// clock's own while it lives, noting every registration and unregistration
// asked of it ("register", "unregister") in order.
class CountingLoginItem final : public LoginItem
{
public:
    explicit CountingLoginItem(const QString &programPath)
        : m_entry(programPath)
    {
        LoginItem::setMainApp(this);
    }
    ~CountingLoginItem() override { LoginItem::setMainApp(nullptr); }
    CountingLoginItem(const CountingLoginItem &) = delete;
    CountingLoginItem &operator=(const CountingLoginItem &) = delete;

    Status status() const override { return m_entry.status(); }
    bool registerItem() override
    {
        calls.append(QStringLiteral("register"));
        return m_entry.registerItem();
    }
    bool unregisterItem() override
    {
        calls.append(QStringLiteral("unregister"));
        return m_entry.unregisterItem();
    }

    QStringList calls;

private:
    XdgAutostartLoginItem m_entry;
};

// A folder nothing can be added to or removed from while it lives: its
// write permission is taken away. Root writes past permissions, so a test
// that uses it runs as a user (support/Unprivileged.h); isReadOnly() says
// whether the folder holds for this process.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path)
    {
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 0555);
    }
    ~ReadOnlyFolder() { ::chmod(QFile::encodeName(m_path).constData(), 0755); }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isReadOnly() const
    {
        const QString probe = m_path + QStringLiteral("/.probe");
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly))
            return true;
        file.close();
        QFile::remove(probe);
        return false;
    }

private:
    QString m_path;
};
