// The clock's identity: the device identifier that scopes its preferences,
// the public clock identifier and the display name.

#include "settings/AppSettings.h"

#include "platform/KeychainStore.h"
#include "platform/Preferences.h"
#include "platform/UserAccount.h"

#include <QTextBoundaryFinder>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Grapheme count at which sanitizeDisplayName cuts a name; a name with fewer user-perceived
// characters than this is returned whole.
constexpr int displayNameLimit = 80;

} // namespace

// Keychain account for the device identifier; KeychainIdentity::read and keepDeviceId both go
// through this function, so reading and writing always use the same account.
QString AppSettings::deviceIdAccount()
{
    return u"sorvane.deviceId"_s;
}

QString AppSettings::clockIdAccount()
{
    return u"sorvane.clockId"_s;
}

// Preferences key that bootstrapDeviceId reads first and writes back whenever it settles on an
// identifier.
QString AppSettings::deviceIdKey()
{
    return u"deviceId"_s;
}

// Only the prefix and the length are checked, and the prefix match is case-sensitive, so "CLK-…"
// fails. makeClockId's output is exactly 12 characters (4 of prefix, 8 hex), the shortest length
// accepted.
bool AppSettings::isValidClockId(const QString &candidate)
{
    const QString trimmed = candidate.trimmed();
    return trimmed.startsWith(u"clk-"_s) && trimmed.size() >= 12;
}

// Id128 gives 32 hex digits with no braces or dashes; the first 8, lowercased, follow the prefix.
QString AppSettings::makeClockId()
{
    return u"clk-"_s + QUuid::createUuid().toString(QUuid::Id128).left(8).toLower();
}

QString AppSettings::makeDeviceId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Returns nullopt when the variable is unset or holds only spaces and tabs; otherwise the value
// with those stripped from both ends, so "  ab\t" gives "ab".
std::optional<QString> AppSettings::envDeviceId()
{
    if (!qEnvironmentVariableIsSet("HALVORO_DEVICE_ID"))
        return std::nullopt;
    // Spaces and tabs only: a line break is part of the identifier.
    QString value = qEnvironmentVariable("HALVORO_DEVICE_ID");
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && blank(value[begin]))
        ++begin;
    while (end > begin && blank(value[end - 1]))
        --end;
    value = value.mid(begin, end - begin);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

// The device identifier is awaited before the clock identifier. The result is what
// bootstrapDeviceId and loadClockIdFromKeychain later consult.
QCoro::Task<AppSettings::KeychainIdentity> AppSettings::KeychainIdentity::read()
{
    KeychainStore &keychain = KeychainStore::shared();
    KeychainIdentity identity;
    const QString deviceAccount = deviceIdAccount();
    identity.deviceId = co_await keychain.copyMatching(deviceAccount);
    const QString clockAccount = clockIdAccount();
    identity.clockId = co_await keychain.copyMatching(clockAccount);
    co_return identity;
}

namespace {

void keep(const QString &account, const QString &value)
{
    // Runs on by itself; a failed write is no worse than a keyring that
    // never held the item.
    auto write = KeychainStore::shared().upsert(account, value.toUtf8());
    Q_UNUSED(write);
}

} // namespace

// The member is set before the keychain write starts, so this identity reports the new value
// whatever the write's outcome.
void AppSettings::KeychainIdentity::keepDeviceId(const QString &value)
{
    deviceId = value;
    keep(deviceIdAccount(), value);
}

void AppSettings::KeychainIdentity::keepClockId(const QString &value)
{
    clockId = value;
    keep(clockIdAccount(), value);
}

// Precedence runs as follows: the environment override, which is never stored, then preferences,
// then the keychain copy (copied into preferences), and last a fresh identifier written to both.
// This way losing either store alone keeps the identifier.
QString AppSettings::bootstrapDeviceId(Preferences &ud, KeychainIdentity &keychain)
{
    if (const auto forced = envDeviceId())
        return *forced;
    if (const auto stored = ud.string(deviceIdKey()); stored && !stored->isEmpty())
        return *stored;
    if (keychain.deviceId && !keychain.deviceId->isEmpty()) {
        ud.setString(deviceIdKey(), *keychain.deviceId);
        return *keychain.deviceId;
    }
    const QString made = makeDeviceId();
    ud.setString(deviceIdKey(), made);
    keychain.keepDeviceId(made);
    return made;
}

// Bootstraps at most once per instance; a later change to the environment or preferences is not
// seen.
QString AppSettings::deviceId()
{
    if (!m_cachedDeviceId)
        m_cachedDeviceId = bootstrapDeviceId(m_ud, m_keychain);
    return *m_cachedDeviceId;
}

// Precedence is the identifier in memory, then the keychain copy, then preferences, then a new
// one. The chosen value is set and kept in the keychain on every path except the keychain one.
QString AppSettings::ensureLocalClockId()
{
    const QString current = m_clockId.trimmed();
    if (isValidClockId(current)) {
        m_keychain.keepClockId(current);
        return current;
    }
    if (const auto kept = loadClockIdFromKeychain()) {
        setClockId(*kept);
        return *kept;
    }
    const QString found = loadClockIdFromUserDefaults(m_ud, deviceId()).value_or(makeClockId());
    setClockId(found);
    m_keychain.keepClockId(found);
    return found;
}

// Returns the trimmed keychain value without changing its case, unlike the preferences lookup,
// which lowercases.
std::optional<QString> AppSettings::loadClockIdFromKeychain() const
{
    const std::optional<QString> &kept = m_keychain.clockId;
    if (!kept || !isValidClockId(*kept))
        return std::nullopt;
    return kept->trimmed();
}

// Tries this device's "profile.<id>.clockId", then plain "clockId", and the first valid value
// wins, trimmed and lowercased. An empty device identifier skips the scoped key.
std::optional<QString> AppSettings::loadClockIdFromUserDefaults(Preferences &ud,
                                                                const QString &deviceId)
{
    QStringList candidates;
    if (!deviceId.isEmpty())
        candidates << u"profile."_s + deviceId + u".clockId"_s;
    candidates << u"clockId"_s;
    for (const QString &key : std::as_const(candidates)) {
        const auto stored = ud.string(key);
        if (stored && isValidClockId(*stored))
            return stored->trimmed().toLower();
    }
    // Another device scope of this same preferences file may hold it.
    const QStringList keys = ud.keys();
    // Whichever matching key ud.keys() lists first wins.
    for (const QString &key : keys) {
        if (key != u"clockId" && !key.endsWith(u".clockId"))
            continue;
        const auto stored = ud.string(key);
        if (stored && isValidClockId(*stored))
            return stored->trimmed().toLower();
    }
    return std::nullopt;
}

void AppSettings::persistClockIdToKeychain(const QString &clockId)
{
    const QString trimmed = clockId.trimmed();
    if (isValidClockId(trimmed))
        m_keychain.keepClockId(trimmed);
}

// Drops control and format code points, returns empty for names holding '@' or the two
// account-service phrases, then caps at displayNameLimit graphemes.
QString AppSettings::sanitizeDisplayName(const QString &name)
{
    QString cleaned;
    // Working on UCS-4 lets a character outside the BMP be judged as one code point rather than
    // two surrogate halves.
    const QList<uint> scalars = name.trimmed().toUcs4();
    for (uint scalar : scalars) {
        const QChar::Category category = QChar::category(char32_t(scalar));
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        const char32_t one = char32_t(scalar);
        cleaned += QString::fromUcs4(&one, 1);
    }
    cleaned = cleaned.trimmed();
    if (cleaned.contains(u'@'))
        return {};
    const QString lower = cleaned.toLower();
    if (lower.contains(u"apple id"_s) || lower.contains(u"icloud"_s))
        return {};

    // Count what a reader sees as characters, so no accent or emoji is cut in two.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, cleaned);
    int count = 0;
    // count stays below the limit only when toNextBoundary hit the end first, which means the name
    // is short enough.
    while (graphemes.toNextBoundary() != -1) {
        if (++count == displayNameLimit)
            break;
    }
    const qsizetype cut = graphemes.position();
    // A name of 100 graphemes stops with count 80 and position after the 80th grapheme, and
    // left(cut) keeps exactly those 80. A name of exactly 80 ends with cut equal to size and is
    // returned whole.
    if (count < displayNameLimit || cut < 0 || cut >= cleaned.size())
        return cleaned;
    return cleaned.left(cut).trimmed();
}

QString AppSettings::suggestedAccountDisplayName()
{
    return suggestedAccountDisplayName(UserAccount::fullName(), UserAccount::computerName());
}

QString AppSettings::suggestedAccountDisplayName(const QString &accountFullName,
                                                 const QString &computerName)
{
    // An account name that cleans to nothing (an e-mail address) gives way
    // to the computer's.
    const QString account = sanitizeDisplayName(accountFullName);
    if (!account.isEmpty())
        return account;
    return sanitizeDisplayName(computerName);
}

void AppSettings::refillDisplayNameFromAccount()
{
    // Uses the names already held in m_host rather than asking the platform again; if both clean
    // to nothing, the display name becomes empty.
    setDisplayName(suggestedAccountDisplayName(m_host.accountFullName, m_host.computerName));
}
