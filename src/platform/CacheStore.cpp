/*
 * Keeps keyed cache entries, each a time stamp with optional data, as one file per key in a
 * folder. Lookups go through an in-memory map filled on first use, from a write still waiting in
 * FileWriter or else from disk. Stores update the map at once and hand the encoded file to
 * FileWriter, whose callback records failures in a shared flag. Each file starts with a header of
 * magic line, stamp, size and SHA-256 checksum, and decode refuses anything that does not match it
 * exactly. The first store also queues one pruning pass over the folder.
 */
#include "platform/CacheStore.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Diagnostics.h"
#include "platform/FileWriter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Guards sharedStore, which shared() creates on first use and resetShared() replaces.
QMutex sharedMutex;
std::unique_ptr<CacheStore> sharedStore;

constexpr QByteArrayView magic = "sorvane-cache 1\n";

// Entries nothing has written for this long belong to days and places long
// gone (a day's prayer times, a place visited once).
constexpr qint64 forgottenAfterDays = 60;
// A temporary file this old belongs to a write that never finished.
constexpr qint64 abandonedAfterSeconds = 3600;

// The hash covers header and data, so a changed stamp, size or body fails decode.
QByteArray checksum(QByteArrayView header, QByteArrayView data)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(header);
    hash.addData(data);
    return hash.result().toHex();
}

} // namespace

// Held by shared_ptr so that write callbacks still queued keep it alive after their store is
// destroyed.
struct CacheStore::Failures {
    QMutex mutex;
    bool failing = false;
};

CacheStore::CacheStore(const QString &folder)
    : m_folder(folder)
    , m_failures(std::make_shared<Failures>())
{}

CacheStore::~CacheStore() = default;

QString CacheStore::standardFolder()
{
    return AppPaths::caches() + u"/Entries"_s;
}

CacheStore &CacheStore::shared()
{
    const QMutexLocker lock(&sharedMutex);
    if (!sharedStore)
        sharedStore = std::make_unique<CacheStore>(standardFolder());
    return *sharedStore;
}

void CacheStore::resetShared()
{
    const QMutexLocker lock(&sharedMutex);
    sharedStore = std::make_unique<CacheStore>(standardFolder());
}

QString CacheStore::pathOf(const QString &key) const
{
    // Readable names for the usual keys ("net.geo.40.713,-74.006"); anything
    // else is percent-escaped, a leading dot included, so no key names a
    // hidden file, a folder or a file elsewhere.
    QByteArray name = key.toUtf8().toPercentEncoding(",");
    // toPercentEncoding leaves '.' as it is, so a leading dot is escaped by hand: ".x" becomes
    // "%2Ex".
    if (name.startsWith('.'))
        name = "%2E" + name.mid(1);
    // An empty key would name the folder itself, so it maps to the file "%".
    if (name.isEmpty())
        name = "%";
    // Long names keep their first 100 bytes plus "~" and the key's 40-digit SHA-1, 141 bytes in
    // all, so keys with a shared prefix still get separate files.
    if (name.size() > 160) {
        const QByteArray digest
            = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
        name = name.left(100) + '~' + digest;
    }
    return m_folder + u'/' + QString::fromLatin1(name);
}

QByteArray CacheStore::encode(const Entry &entry)
{
    QByteArray header = magic.toByteArray();
    // Seventeen significant digits read back as exactly the same double.
    header += "stamp " + QByteArray::number(entry.stamp, 'g', 17) + '\n';
    // "size none" marks an entry without data, unlike "size 0" for empty data.
    header += entry.data ? "size " + QByteArray::number(entry.data->size()) + '\n'
                         : QByteArray("size none\n");
    const QByteArrayView data = entry.data ? QByteArrayView(*entry.data) : QByteArrayView();
    QByteArray file = header + "sha256 " + checksum(header, data) + "\n\n";
    file.append(data);
    return file;
}

std::optional<CacheStore::Entry> CacheStore::decode(const QByteArray &bytes)
{
    if (!bytes.startsWith(magic))
        return std::nullopt;
    // The first blank line ends the header; the header lines hold none, so a body containing
    // "\n\n" is not mistaken for it.
    const qsizetype end = bytes.indexOf("\n\n");
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    // magic, stamp, size, checksum
    if (lines.size() != 4 || !lines[1].startsWith("stamp ") || !lines[2].startsWith("size ")
        || !lines[3].startsWith("sha256 "))
        return std::nullopt;
    Entry entry;
    bool ok = false;
    // mid(6) skips "stamp ".
    entry.stamp = lines[1].mid(6).toDouble(&ok);
    if (!ok || !std::isfinite(entry.stamp))
        return std::nullopt;
    const QByteArray body = bytes.mid(end + 2);
    const QByteArray size = lines[2].mid(5);
    // A number must equal the body's length exactly, so a file cut short is rejected.
    if (size == "none") {
        if (!body.isEmpty())
            return std::nullopt;
    } else {
        const qint64 length = size.toLongLong(&ok);
        if (!ok || length != body.size())
            return std::nullopt;
        entry.data = body;
    }
    // Rebuilds the header's byte length from the lines split apart: with "stamp 5" and "size 3",
    // 16 (magic with newline) + 7 + 6 + 2 newlines = 31.
    const qsizetype headerLength = magic.size() + lines[1].size() + lines[2].size() + 2;
    // mid(7) skips "sha256 ".
    if (lines[3].mid(7) != checksum(QByteArrayView(bytes).first(headerLength), body))
        return std::nullopt;
    return entry;
}

std::optional<CacheStore::Entry> CacheStore::loadLocked(const QString &key) const
{
    const auto known = m_entries.constFind(key);
    // A remembered miss is answered here too, so an absent file is looked for only once.
    if (known != m_entries.cend())
        return *known;
    const QString path = pathOf(key);
    // What was handed to the writer is the entry, whether or not the disk
    // has it yet (a store opened afresh over the folder).
    std::optional<Entry> entry;
    if (const std::optional<FileWriter::Pending> pending = FileWriter::shared().pending(path)) {
        // A removal still waiting counts as no entry.
        if (!pending->removed)
            entry = decode(pending->bytes);
    } else if (QByteArray bytes; AtomicFile::read(path, &bytes)) {
        entry = decode(bytes);
    }
    // Absent and undecodable results are remembered as none.
    m_entries.insert(key, entry);
    return entry;
}

std::optional<CacheStore::Entry> CacheStore::entry(const QString &key) const
{
    const QMutexLocker lock(&m_mutex);
    return loadLocked(key);
}

std::optional<QByteArray> CacheStore::data(const QString &key) const
{
    const std::optional<Entry> found = entry(key);
    return found ? found->data : std::nullopt;
}

double CacheStore::stamp(const QString &key) const
{
    const std::optional<Entry> found = entry(key);
    // 0 stands for no entry.
    return found ? found->stamp : 0;
}

bool CacheStore::store(const QString &key, const Entry &entry)
{
    const QMutexLocker lock(&m_mutex);
    return writeLocked(key, entry);
}

bool CacheStore::touch(const QString &key, double stamp)
{
    const QMutexLocker lock(&m_mutex);
    // A missing key becomes an entry without data, so touching it writes a stamp-only file.
    Entry entry = loadLocked(key).value_or(Entry{});
    entry.stamp = stamp;
    return writeLocked(key, entry);
}

void CacheStore::remove(const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    // Reads see the removal at once, without touching the disk.
    m_entries.insert(key, std::nullopt);
    // In place of a write of the entry still waiting, and after one running.
    FileWriter::shared().remove(FileWriter::Kind::Cache, pathOf(key));
}

bool CacheStore::flush(std::optional<std::chrono::milliseconds> limit)
{
    return FileWriter::shared().waitUntilIdle(limit);
}

bool CacheStore::lastWriteFailed() const
{
    const QMutexLocker lock(&m_failures->mutex);
    return m_failures->failing;
}

void CacheStore::forgetAll()
{
    const QMutexLocker lock(&m_mutex);
    // Only the map is emptied; each key is read again from pending writes or disk on its next
    // lookup.
    m_entries.clear();
}

bool CacheStore::writeLocked(const QString &key, const Entry &entry)
{
    pruneOnce();
    // The map is updated before the write is queued, so reads see the new entry at once; true is
    // returned whatever the disk later reports.
    m_entries.insert(key, entry);
    FileWriter::shared().write(
        FileWriter::Kind::Cache, pathOf(key), encode(entry), AtomicFile::Access::Usual,
        [failures = m_failures](const AtomicFile::Outcome &outcome) {
            const QMutexLocker lock(&failures->mutex);
            // Nothing the user set is lost; one line per spell of failures.
            if (outcome) {
                failures->failing = false;
                return;
            }
            // Logs only when going from working to failing; a success clears the flag so the next
            // failure logs again.
            if (!std::exchange(failures->failing, true))
                Diagnostics::log(
                    u"cached data could not be saved (%1); it is fetched again later"_s.arg(
                        outcome.reason()));
        });
    return true;
}

void CacheStore::pruneOnce()
{
    // m_pruned is set by the first call, so a store prunes at most once.
    if (std::exchange(m_pruned, true))
        return;
    // A folder listing is the disk's too.
    FileWriter::shared().submit(FileWriter::Kind::Cache, m_folder + u"/"_s,
                                [folder = m_folder] { prune(folder); });
}

void CacheStore::prune(const QString &folder)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const qint64 age = file.lastModified().secsTo(now);
        // A hidden file over an hour old is a temporary file of a write that never finished; any
        // file unwritten for over 60 days (5,184,000 seconds) goes too.
        const bool abandoned = file.fileName().startsWith(u'.') && age > abandonedAfterSeconds;
        if (abandoned || age > forgottenAfterDays * 86400)
            QFile::remove(file.absoluteFilePath());
    }
}
