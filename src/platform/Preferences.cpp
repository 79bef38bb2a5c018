#include "platform/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace {

QMutex standardMutex;
std::unique_ptr<Preferences> standardInstance;

std::optional<double> number(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    return std::nullopt;
}

// The store holds the clock identifier, which opens the saved address at the
// maker's server, so nobody else on the machine may read it. QSettings would
// make a new file with the umask's permissions (readable by all, usually) and
// fill it before anyone could close it; a file that already exists it
// replaces through a temporary file closed to others, keeping the file's own
// permissions. So the file is made empty and private before QSettings ever
// writes it, and closed again should someone have loosened it.
void createPrivately(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // NewOnly: a file (or a link) that appeared meanwhile is left to QSettings.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.close();
}

void closeToOthers(const QString &path)
{
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile file(path);
    if (file.exists() && (file.permissions() & others))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

Preferences::Preferences(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
    createPrivately(m_settings->fileName());
    closeToOthers(m_settings->fileName());
}

Preferences::~Preferences() = default;

QString Preferences::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Sorvane/Sorvane.conf");
}

Preferences &Preferences::standard()
{
    const QMutexLocker lock(&standardMutex);
    if (!standardInstance)
        standardInstance = std::make_unique<Preferences>(standardPath());
    return *standardInstance;
}

void Preferences::resetStandard()
{
    const QMutexLocker lock(&standardMutex);
    standardInstance = std::make_unique<Preferences>(standardPath());
}

QString Preferences::filePath() const
{
    const QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

bool Preferences::contains(const QString &key) const
{
    const QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

QVariant Preferences::object(const QString &key) const
{
    const QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

std::optional<QString> Preferences::string(const QString &key) const
{
    const QVariant value = object(key);
    if (!value.isValid() || value.typeId() == QMetaType::QStringList
        || value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QVariantMap)
        return std::nullopt;
    return value.toString();
}

qint64 Preferences::integer(const QString &key) const
{
    const QVariant value = object(key);
    // Whole numbers read back exactly, up to the ends of the range: a trip
    // through a double would lose the last digits past 2^53.
    if (value.isValid() && value.typeId() != QMetaType::Bool) {
        bool ok = false;
        const qint64 exact = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return exact;
    }
    const auto n = number(value);
    if (!n || std::abs(*n) >= 9.2e18)
        return 0;
    return static_cast<qint64>(std::trunc(*n));
}

double Preferences::doubleValue(const QString &key) const
{
    return number(object(key)).value_or(0.0);
}

bool Preferences::boolean(const QString &key) const
{
    const QVariant value = object(key);
    if (!value.isValid())
        return false;
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes")
        return true;
    return number(value).value_or(0.0) != 0.0;
}

std::optional<QByteArray> Preferences::data(const QString &key) const
{
    const QVariant value = object(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toByteArray();
}

void Preferences::setString(const QString &key, const QString &value)
{
    write(key, value);
}
void Preferences::setInteger(const QString &key, qint64 value)
{
    write(key, value);
}
void Preferences::setDouble(const QString &key, double value)
{
    write(key, value);
}
void Preferences::setBool(const QString &key, bool value)
{
    write(key, value);
}
void Preferences::setData(const QString &key, const QByteArray &value)
{
    write(key, value);
}

void Preferences::setObject(const QString &key, const QVariant &value)
{
    write(key, value);
}

void Preferences::remove(const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
    syncLocked();
}

void Preferences::removeAllExcept(const std::function<bool(const QString &)> &keep)
{
    const QMutexLocker lock(&m_mutex);
    const QStringList all = m_settings->allKeys();
    for (const QString &key : all) {
        if (!keep(key))
            m_settings->remove(key);
    }
    syncLocked();
}

QStringList Preferences::keys() const
{
    const QMutexLocker lock(&m_mutex);
    return m_settings->allKeys();
}

void Preferences::sync()
{
    const QMutexLocker lock(&m_mutex);
    syncLocked();
}

void Preferences::setValues(const QList<std::pair<QString, QVariant>> &values)
{
    const QMutexLocker lock(&m_mutex);
    for (const auto &[key, value] : values) {
        if (value.isValid())
            m_settings->setValue(key, value);
        else
            m_settings->remove(key);
    }
    syncLocked();
}

void Preferences::write(const QString &key, const QVariant &value)
{
    const QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
    syncLocked();
}

void Preferences::syncLocked()
{
    // A file removed under a live store comes back as private as the first.
    createPrivately(m_settings->fileName());
    m_settings->sync();
    closeToOthers(m_settings->fileName());
}
