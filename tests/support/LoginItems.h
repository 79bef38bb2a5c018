#pragma once

#include "platform/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// write permission is taken away and, for a process that writes past
// permissions (root), it is also made immutable. isReadOnly() says whether
// that worked here.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path)
    {
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 0555);
        if (!probeWrites())
            return;
        m_immutable = setImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            setImmutable(false);
        ::chmod(QFile::encodeName(m_path).constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isReadOnly() const { return !probeWrites(); }

private:
    bool probeWrites() const
    {
        const QString probe = m_path + QStringLiteral("/.probe");
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.close();
        QFile::remove(probe);
        return true;
    }
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    bool m_immutable = false;
};
