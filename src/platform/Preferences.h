#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The key/value preferences store: one INI file readable only by the user
// from its first byte, written through at every change (atomically, by
// QSettings). Values read
// back from disk are text, so every typed read converts; a missing or
// unconvertible value reads as 0, false or nothing. Safe to use from any
// thread.
class Preferences
{
public:
    explicit Preferences(const QString &filePath);
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // The application's store, $XDG_CONFIG_HOME/Sorvane/Sorvane.conf.
    static Preferences &standard();
    // Binds standard() afresh to the current XDG folders (tests with a private home).
    static void resetStandard();
    static QString standardPath();

    QString filePath() const;

    // Whether any value is stored under the key.
    bool contains(const QString &key) const;
    QVariant object(const QString &key) const;
    // Text stored under the key (numbers and truth values read as their text).
    std::optional<QString> string(const QString &key) const;
    // 0 when missing; "6" reads as 6 and "6.7" as 6; a whole number reads back
    // exactly over the full 64-bit range.
    qint64 integer(const QString &key) const;
    double doubleValue(const QString &key) const;
    // "true", "1" and any non-zero number read as true.
    bool boolean(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setBool(const QString &key, bool value);
    void setData(const QString &key, const QByteArray &value);
    // Stores a value exactly as another key holds it (carrying entries across).
    void setObject(const QString &key, const QVariant &value);
    // Several values in one write of the file: none is on disk without the
    // others. An invalid QVariant removes its key in the same write.
    void setValues(const QList<std::pair<QString, QVariant>> &values);
    void remove(const QString &key);
    // Removes every key for which keep() is false.
    void removeAllExcept(const std::function<bool(const QString &)> &keep);

    QStringList keys() const;
    // Writes pending changes to disk and reads changes other processes made.
    void sync();

private:
    void write(const QString &key, const QVariant &value);
    // Writes to disk; the caller holds m_mutex.
    void syncLocked();

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
