#include "platform/Preferences.h"

#include "platform/AtomicFile.h"
#include "platform/SaveNotice.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

using namespace Qt::StringLiterals;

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
// maker's server, so nobody else on the machine may read it. Every write
// makes the file anew at 0600; a file made by an earlier build with the
// umask's permissions is closed when it is opened (AtomicFile::closeToOthers).
void createPrivately(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // NewOnly: a file (or a link) that appeared meanwhile is left alone.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.close();
}

// ---- The INI form -----------------------------------------------------------
//
// The file is read by QSettings, so files of every earlier build load as they
// always did, and written here in the form QSettings reads back to the same
// values: [General] for keys without a slash, a section per first part
// otherwise; keys percent-escaped; values quoted and escaped, text as UTF-8,
// raw bytes as @ByteArray(...) with every byte outside printable ASCII
// escaped, any other kind of value as @Variant(...) in QDataStream form.

bool isHexDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void appendEscapedKey(const QString &key, QByteArray &out)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                   || c == u'_' || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
}

// One value between double quotes. `raw`: every character is a byte (a
// byte array's text), escaped when outside printable ASCII; otherwise text
// beyond ASCII is written as UTF-8. A hexadecimal escape reads every hex
// digit after it, so a digit right after one is escaped too.
void appendQuoted(const QString &text, bool raw, QByteArray &out)
{
    out += '"';
    bool escapeNextHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (escapeNextHexDigit && c < 0x80 && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        escapeNextHexDigit = false;
        switch (c) {
        case u'"':
        case u'\\':
            out += '\\';
            out += char(c);
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F || (raw && c >= 0x80)) {
                out += "\\x" + QByteArray::number(uint(c), 16);
                escapeNextHexDigit = true;
            } else if (c < 0x80) {
                out += char(c);
            } else {
                // A surrogate pair goes out as one UTF-8 sequence.
                const qsizetype length
                    = (QChar::isHighSurrogate(c) && i + 1 < text.size()
                       && text.at(i + 1).isLowSurrogate())
                          ? 2
                          : 1;
                out += QStringView(text).sliced(i, length).toUtf8();
                i += length - 1;
            }
        }
    }
    out += '"';
}

void appendValue(const QVariant &value, QByteArray &out)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        appendQuoted(u"@ByteArray("_s + QString::fromLatin1(value.toByteArray()) + u')', true,
                     out);
        return;
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            text = u"@String("_s + text + u')';
        else if (text.startsWith(u'@'))
            text.prepend(u'@');
        appendQuoted(text, false, out);
        return;
    }
    case QMetaType::QStringList: {
        const QStringList items = value.toStringList();
        if (items.isEmpty()) {
            out += "@Invalid()";
            return;
        }
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ", ";
            QString item = items[i];
            if (item.startsWith(u'@'))
                item.prepend(u'@');
            appendQuoted(item, false, out);
        }
        return;
    }
    default: {
        QByteArray stream;
        {
            QDataStream s(&stream, QIODevice::WriteOnly);
            s.setVersion(QDataStream::Qt_4_0);
            s << value;
        }
        appendQuoted(u"@Variant("_s + QString::fromLatin1(stream) + u')', true, out);
    }
    }
}

QByteArray serialize(const QMap<QString, QVariant> &values)
{
    // Sections in the order QSettings keeps them: [General] first.
    QMap<QString, QList<std::pair<QString, const QVariant *>>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        if (slash < 0)
            sections[QString()].append({it.key(), &it.value()});
        else
            sections[it.key().left(slash)].append({it.key().mid(slash + 1), &it.value()});
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty())
            out += '\n';
        QByteArray name;
        appendEscapedKey(it.key(), name);
        if (name.isEmpty())
            out += "[General]\n";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            out += "[%General]\n";
        else
            out += '[' + name + "]\n";
        for (const auto &[key, value] : it.value()) {
            appendEscapedKey(key, out);
            out += '=';
            appendValue(*value, out);
            out += '\n';
        }
    }
    return out;
}

// As the file's reader takes a key: no empty part between slashes.
QString normalizedKey(const QString &key)
{
    if (!key.startsWith(u'/') && !key.endsWith(u'/') && !key.contains(u"//"))
        return key;
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

QMap<QString, QVariant> parse(const QString &path)
{
    QMap<QString, QVariant> values;
    const QSettings file(path, QSettings::IniFormat);
    for (const QString &key : file.allKeys()) {
        // A line without a key ("=value") in a damaged file names nothing.
        if (!key.isEmpty())
            values.insert(key, file.value(key));
    }
    return values;
}

// The values each file was last handed to the writer with, until that write
// has run: a store opened on the file meanwhile starts from them, not from
// what the disk still holds.
struct HandedOver {
    quint64 serial = 0;
    QMap<QString, QVariant> values;
};
struct AllHandedOver {
    QMutex mutex;
    QHash<QString, HandedOver> files;
    quint64 lastSerial = 0;
};

// Never destroyed: a write the end of the program left behind on a disk
// that hangs reports here when it ends, while the statics go.
AllHandedOver &handedOver()
{
    static AllHandedOver *const instance = new AllHandedOver;
    return *instance;
}

quint64 handOver(const QString &path, const QMap<QString, QVariant> &values)
{
    AllHandedOver &all = handedOver();
    const QMutexLocker lock(&all.mutex);
    all.files.insert(path, {++all.lastSerial, values});
    return all.lastSerial;
}

void written(const QString &path, quint64 serial)
{
    AllHandedOver &all = handedOver();
    const QMutexLocker lock(&all.mutex);
    const auto found = all.files.constFind(path);
    if (found != all.files.cend() && found->serial == serial)
        all.files.erase(found);
}

std::optional<QMap<QString, QVariant>> onItsWay(const QString &path)
{
    AllHandedOver &all = handedOver();
    const QMutexLocker lock(&all.mutex);
    const auto found = all.files.constFind(path);
    if (found == all.files.cend())
        return std::nullopt;
    return found->values;
}

} // namespace

struct Preferences::Disk {
    QMutex mutex;
    bool unsaved = false;
    // What the last failed write held, and why it failed: the same bytes
    // failing again for the same reason are a retry, no change of the user's
    // that is lost as well; another reason is news to tell.
    QByteArray failed;
    QString failedReason;
};

Preferences::Preferences(const QString &filePath)
    : m_path(QFileInfo(filePath).absoluteFilePath())
    , m_disk(std::make_shared<Disk>())
    , m_flusher(FileWriter::shared(), [this] { retryUnsaved(); })
{
    createPrivately(m_path);
    AtomicFile::removeLeftovers(m_path);
    // A store that closed a moment ago (or another one on the same file) may
    // still have a write on its way.
    if (std::optional<QMap<QString, QVariant>> values = onItsWay(m_path)) {
        m_values = std::move(*values);
        return;
    }
    // A file that cannot be read is not an empty one: replacing it would
    // lose every setting in it. One its owner made read-only stays so, its
    // permissions untouched; each write asks again (AtomicFile::writeKept),
    // so the file is saved once its owner lets it be.
    if (const AtomicFile::Outcome standing = AtomicFile::replaceable(m_path); !standing) {
        m_outOfReachAtOpen = true;
        SaveNotice::shared().saveFailed(SaveNotice::Kept::Settings, standing.reason());
        if (!QFileInfo(m_path).isReadable()) {
            m_unread = standing.reason();
            return;
        }
        m_values = parse(m_path);
        // Told already: a retry of these values failing for the same reason
        // is no news.
        m_disk->unsaved = true;
        m_disk->failed = serialize(m_values);
        m_disk->failedReason = standing.reason();
        return;
    }
    AtomicFile::closeToOthers(m_path);
    m_values = parse(m_path);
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
    return m_path;
}

bool Preferences::contains(const QString &key) const
{
    const QString name = normalizedKey(key);
    const QMutexLocker lock(&m_mutex);
    return m_values.contains(name);
}

QVariant Preferences::object(const QString &key) const
{
    const QString name = normalizedKey(key);
    const QMutexLocker lock(&m_mutex);
    return m_values.value(name);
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
    const QString name = normalizedKey(key);
    const QMutexLocker lock(&m_mutex);
    m_values.remove(name);
    persistLocked();
}

void Preferences::removeAllExcept(const std::function<bool(const QString &)> &keep)
{
    const QMutexLocker lock(&m_mutex);
    m_values.removeIf([&keep](const auto &entry) { return !keep(entry.key()); });
    persistLocked();
}

void Preferences::keepOnlyKnownKeys(const std::function<bool(const QString &)> &known)
{
    const QMutexLocker lock(&m_mutex);
    // The clock writes no section of a known key's parts but the key's own,
    // so one found under another section was put there by damage.
    for (const QString &key : m_values.keys()) {
        if (known(key))
            continue;
        for (qsizetype slash = key.indexOf(u'/'); slash >= 0; slash = key.indexOf(u'/', slash + 1)) {
            const QString own = key.mid(slash + 1);
            if (!known(own))
                continue;
            if (!m_values.contains(own))
                m_values.insert(own, m_values.value(key));
            break;
        }
    }
    m_values.removeIf([&known](const auto &entry) { return !known(entry.key()); });
}

QStringList Preferences::keys() const
{
    const QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

void Preferences::sync()
{
    retryUnsaved();
    FileWriter::shared().waitUntilIdle();
}

void Preferences::retryUnsaved()
{
    const QMutexLocker lock(&m_mutex);
    if (hasUnsavedChanges() && m_unread.isEmpty())
        persistLocked();
}

bool Preferences::hasUnsavedChanges() const
{
    const QMutexLocker lock(&m_disk->mutex);
    return m_disk->unsaved;
}

bool Preferences::isFileOutOfReach() const
{
    return m_outOfReachAtOpen;
}

void Preferences::setValues(const QList<std::pair<QString, QVariant>> &values)
{
    const QMutexLocker lock(&m_mutex);
    for (const auto &[key, value] : values) {
        const QString name = normalizedKey(key);
        if (name.isEmpty())
            continue;
        if (value.isValid())
            m_values.insert(name, value);
        else
            m_values.remove(name);
    }
    persistLocked();
}

void Preferences::write(const QString &key, const QVariant &value)
{
    const QString name = normalizedKey(key);
    if (name.isEmpty())
        return;
    const QMutexLocker lock(&m_mutex);
    m_values.insert(name, value);
    persistLocked();
}

void Preferences::persistLocked()
{
    {
        // Kept in memory only: the file stays exactly as it is. Reported as
        // any failed write is (the notice tells a trouble once).
        if (!m_unread.isEmpty()) {
            const QMutexLocker lock(&m_disk->mutex);
            m_disk->unsaved = true;
            SaveNotice::shared().saveFailed(SaveNotice::Kept::Settings, m_unread);
            return;
        }
    }
    // Serialised here, so the bytes are this moment's values; the disk is the
    // writer's. A newer change replaces this one while it still waits.
    const QByteArray bytes = serialize(m_values);
    const quint64 serial = handOver(m_path, m_values);
    const auto job = [path = m_path, bytes, disk = m_disk, serial] {
        // What the file holds already is not written again: a start that
        // changes nothing leaves the file as it is, even on a full disk. A
        // file made read-only since the last write is left as it is.
        const AtomicFile::Outcome outcome
            = AtomicFile::writeKept(path, bytes, AtomicFile::Access::OwnerOnly);
        // Whole on the disk, or the good file kept: a store opened from now
        // on reads the disk.
        written(path, serial);
        const QMutexLocker lock(&disk->mutex);
        if (!outcome) {
            const QString reason = outcome.reason();
            const bool retried
                = disk->unsaved && bytes == disk->failed && reason == disk->failedReason;
            disk->unsaved = true;
            disk->failed = bytes;
            disk->failedReason = reason;
            if (!retried)
                SaveNotice::shared().saveFailed(SaveNotice::Kept::Settings, reason);
            return;
        }
        disk->failed.clear();
        disk->failedReason.clear();
        // Saved again is this store's own news; any save that works is the
        // moment to try again whatever else could not be saved.
        if (std::exchange(disk->unsaved, false))
            SaveNotice::shared().saved(SaveNotice::Kept::Settings);
        else
            SaveNotice::shared().wrote();
    };
    FileWriter::shared().submit(FileWriter::Kind::Kept, m_path, job);
}
