/*
 * Tests how AppSettings obtains, stores and recovers the device and clock identifiers, and how it
 * cleans display names. Two stub keychains can replace the shared store. One refuses every read
 * and write. The other parks each call as a suspended coroutine until the test calls release, so a
 * test can count pending keyring calls and see the order the writes arrive in. Each test starts
 * from a fresh SettingsHome and checks results both in the preferences file and in the file-backed
 * keychain, through helpers such as keychainItem and scopedKey.
 */
#include "SettingsTestHome.h"

#include "platform/KeychainStore.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <coroutine>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Uppercase hex in 8-4-4-4-12 groups; every generated device identifier must have this shape.
const QRegularExpression uuidText("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
// Exactly eight lowercase hex digits after "clk-". This is stricter than isValidClockId, which
// also accepts padded or longer values, so it checks only what makeClockId produces.
const QRegularExpression madeClockId("^clk-[0-9a-f]{8}$");

// A keychain that holds nothing and takes nothing.
class BrokenKeychain final : public KeychainStore
{
public:
    // Every account reads as absent and every write reports failure, so AppSettings has only the
    // preferences to rely on.
    QCoro::Task<std::optional<QByteArray>> data(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> upsert(QString, QByteArray) override { co_return false; }
};

// A keyring that answers only when the test lets it, like one waiting for
// the user to unlock it. It notes every write in the order it reached it.
class HeldKeychain final : public KeychainStore
{
public:
    // Values are kept in a FileKeychainStore at the given path, so the test can read the final
    // state straight from that file after the held writes are released.
    explicit HeldKeychain(const QString &path)
        : m_items(path)
    {}

    QCoro::Task<std::optional<QByteArray>> data(QString account) override
    {
        // Gate never reports ready, so every read suspends and stays in m_waiting until release
        // resumes it.
        Gate gate{this};
        co_await gate;
        co_return m_items.read(account);
    }
    QCoro::Task<bool> upsert(QString account, QByteArray value) override
    {
        Gate gate{this};
        co_await gate;
        // The write is noted only after the gate opens, so the order of written follows the order
        // of resumption, which release keeps equal to the order of the calls.
        written.append(account + u'=' + QString::fromUtf8(value));
        co_return m_items.write(account, value);
    }

    // Number of calls suspended and not yet released.
    qsizetype held() const { return m_waiting.size(); }
    // Lets every call made so far answer, in the order they were made.
    void release()
    {
        // Emptying m_waiting before resuming means any keyring call started by a resumed coroutine
        // is queued for the next release instead of being resumed in this loop.
        const auto waiting = std::exchange(m_waiting, {});
        for (const std::coroutine_handle<> call : waiting)
            call.resume();
    }

    QStringList written;

private:
    // Awaitable with no result; its only effect is parking the caller's handle on the keychain.
    struct Gate {
        HeldKeychain *keychain;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> call) { keychain->m_waiting.push_back(call); }
        void await_resume() const noexcept {}
    };

    FileKeychainStore m_items;
    // Handles are not owned; a call that is never released stays suspended.
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace

// Steps the asynchronous start-up one release at a time. It expects exactly one pending read at
// each of the two stages, then a finished task while the three identifier writes are still held.
TEST(Identity, NothingButTheStartUpReadWaitsOnTheKeyring)
{
    SettingsHome home;
    auto owned = std::make_unique<HeldKeychain>(home.keychainPath());
    HeldKeychain *keychain = owned.get();
    // The shared store takes ownership; the raw pointer stays valid while it is installed and is
    // used to drive the gate.
    KeychainStore::setShared(std::move(owned));

    QCoro::Task<std::unique_ptr<AppSettings>> starting = AppSettings::create(testHost());
    EXPECT_EQ(keychain->held(), 1) << "the start-up waits for the device identifier";
    keychain->release();
    EXPECT_EQ(keychain->held(), 1) << "then for the clock identifier";
    keychain->release();
    // Ready after two releases, although the writes queued during start-up are still suspended.
    ASSERT_TRUE(starting.isReady()) << "built without waiting for its own writes";
    const std::unique_ptr<AppSettings> settings = QCoro::waitFor(std::move(starting));
    const QString deviceId = settings->deviceId();
    const QString made = settings->clockId();
    // Three writes are held: the device identifier and the new clock identifier written twice,
    // matching the first three expected entries below.
    EXPECT_EQ(keychain->held(), 3) << "the new identifiers are on their way to the keyring";

    // The preferences change at once; the keychain writes from this setter and from
    // ensureLocalClockId join the queue.
    settings->setClockId(u"clk-cafe0042"_s);
    EXPECT_EQ(home.prefs().string(scopedKey(deviceId, "clockId")), "clk-cafe0042")
        << "the setter wrote the preferences without waiting";
    EXPECT_EQ(settings->ensureLocalClockId(), "clk-cafe0042");
    // Every keychain write is still suspended, so nothing has been recorded yet.
    EXPECT_TRUE(keychain->written.isEmpty());

    // One release resumes all five held writes, in the order they were made.
    keychain->release();
    EXPECT_EQ(keychain->written,
              QStringList({"sorvane.deviceId=" + deviceId, "sorvane.clockId=" + made,
                           "sorvane.clockId=" + made, "sorvane.clockId=clk-cafe0042",
                           "sorvane.clockId=clk-cafe0042"}))
        << "in the order they were made";
    // The last write wins in the keychain file.
    EXPECT_EQ(FileKeychainStore(home.keychainPath()).read("sorvane.clockId"), "clk-cafe0042");
}

TEST(Identity, FirstStartWritesBothIdentifiersToPreferencesAndKeychain)
{
    SettingsHome home;
    QString deviceId;
    QString clockId;
    {
        AppSettings settings(testHost(), keptIdentity());
        deviceId = settings.deviceId();
        clockId = settings.clockId();
    }
    EXPECT_TRUE(uuidText.match(deviceId).hasMatch()) << deviceId.toStdString();
    EXPECT_TRUE(madeClockId.match(clockId).hasMatch()) << clockId.toStdString();
    EXPECT_EQ(home.prefs().string("deviceId"), deviceId);
    EXPECT_EQ(home.prefs().string(scopedKey(deviceId, "clockId")), clockId);
    EXPECT_EQ(keychainItem("sorvane.deviceId"), deviceId);
    EXPECT_EQ(keychainItem("sorvane.clockId"), clockId);

    // The preferences file is lost (a reinstall); the keychain is not.
    ASSERT_TRUE(QFile::remove(Preferences::standardPath()));
    home.restart();
    AppSettings again(testHost(), keptIdentity());
    EXPECT_EQ(again.deviceId(), deviceId);
    EXPECT_EQ(again.clockId(), clockId);
    EXPECT_EQ(home.prefs().string("deviceId"), deviceId) << "written back to the preferences";
    EXPECT_EQ(home.prefs().string(scopedKey(deviceId, "clockId")), clockId);
}

// A non-blank HALVORO_DEVICE_ID is trimmed and used as the device identifier. It is written
// neither to preferences nor to the keychain, but the clock identifier is still scoped under it. A
// blank or whitespace-only value falls back to a generated identifier that is stored in
// preferences.
TEST(Identity, ForcedDeviceIdentifierIsTrimmedAndStoredNowhere)
{
    const struct {
        const char *variable;
        std::optional<QString> forced;
    } cases[] = {
        {"  bench-clock\t ", "bench-clock"},
        {"bench-clock", "bench-clock"},
        {" \t ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SettingsHome home;
        // Sets the variable for this loop pass only.
        ScopedEnv forced("HALVORO_DEVICE_ID", QByteArray(c.variable));
        AppSettings settings(testHost(), keptIdentity());
        if (c.forced) {
            EXPECT_EQ(settings.deviceId(), *c.forced);
            EXPECT_FALSE(home.prefs().contains("deviceId")) << c.variable;
            EXPECT_FALSE(keychainItem("sorvane.deviceId")) << c.variable;
            EXPECT_TRUE(home.prefs().contains(scopedKey(*c.forced, "clockId")))
                << "settings live in the forced scope";
        } else {
            EXPECT_TRUE(uuidText.match(settings.deviceId()).hasMatch()) << c.variable;
            EXPECT_EQ(home.prefs().string("deviceId"), settings.deviceId());
        }
    }
}

// markCleanupDone keeps the install cleanup from running. A device identifier found only in
// preferences is used but not mirrored into the keychain.
TEST(Identity, DeviceIdentifierFromPreferencesIsNotCopiedToTheKeychain)
{
    SettingsHome home;
    home.markCleanupDone();
    home.prefs().setString("deviceId", "DEVICE-A");
    AppSettings settings(testHost(), keptIdentity());
    EXPECT_EQ(settings.deviceId(), "DEVICE-A");
    EXPECT_FALSE(keychainItem("sorvane.deviceId"));
}

// Surrounding whitespace is accepted and more than eight hex digits is valid. Seven digits,
// capitals, an underscore separator or an empty string are not. Twenty generated identifiers must
// all match the strict pattern.
TEST(Identity, ClockIdentifierValidity)
{
    const struct {
        const char *candidate;
        bool valid;
    } cases[] = {
        {"clk-abcdef12", true},
        {"clk-abcdef1", false},
        {" clk-abcdef12\n", true},
        {"clk-abcdef12345", true},
        {"CLK-ABCDEF12", false},
        {"clk_abcdef12", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppSettings::isValidClockId(c.candidate), c.valid) << c.candidate;
    for (int i = 0; i < 20; ++i) {
        const QString made = AppSettings::makeClockId();
        EXPECT_TRUE(madeClockId.match(made).hasMatch()) << made.toStdString();
    }
}

// Lookup order is the scoped setting, then the keychain, then the legacy unscoped key, then
// another device's scope; a new identifier is made only when none of these is valid. A legacy
// value is copied unchanged, capitals and all, although a capital scoped setting is rejected. A
// value from another scope is trimmed and lowercased. Every case expects the keychain to end up
// holding the result.
TEST(Identity, ClockIdentifierComesFromTheFirstPlaceThatHasAValidOne)
{
    const struct {
        const char *what;
        std::optional<QString> setting;    // scoped clockId of DEVICE-A
        std::optional<QString> keychain;   // sorvane.clockId
        std::optional<QString> legacy;     // unscoped clockId
        std::optional<QString> otherScope; // profile.DEVICE-B.clockId
        std::optional<QString> expected;   // nothing: a new one is made
    } cases[] = {
        {"setting, trimmed", " clk-11111111 ", "clk-22222222", std::nullopt, std::nullopt,
         "clk-11111111"},
        {"capital setting is not valid", "CLK-11111111", "clk-22222222", std::nullopt, std::nullopt,
         "clk-22222222"},
        {"legacy key, copied into the scope as it is", std::nullopt, std::nullopt, "clk-ABCDEF12",
         std::nullopt, "clk-ABCDEF12"},
        {"another device scope, lowercased", std::nullopt, std::nullopt, std::nullopt,
         " clk-CCCC3333", "clk-cccc3333"},
        {"too short everywhere", "clk-1234567", "clk-1234567", "clk-1234567", std::nullopt,
         std::nullopt},
        {"nothing anywhere", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SettingsHome home;
        home.markCleanupDone();
        home.prefs().setString("deviceId", "DEVICE-A");
        if (c.setting)
            home.prefs().setString(scopedKey("DEVICE-A", "clockId"), *c.setting);
        if (c.keychain)
            putInKeychain("sorvane.clockId", *c.keychain);
        if (c.legacy)
            home.prefs().setString("clockId", *c.legacy);
        if (c.otherScope)
            home.prefs().setString(scopedKey("DEVICE-B", "clockId"), *c.otherScope);

        AppSettings settings(testHost(), keptIdentity());
        const QString clockId = settings.ensureLocalClockId();
        if (c.expected)
            EXPECT_EQ(clockId, *c.expected) << c.what;
        else
            EXPECT_TRUE(madeClockId.match(clockId).hasMatch()) << c.what;
        EXPECT_EQ(keychainItem("sorvane.clockId"), clockId) << c.what;
        // A valid scoped setting stays byte for byte, padding included; otherwise the scope is
        // rewritten with the chosen identifier.
        if (c.setting && AppSettings::isValidClockId(*c.setting))
            EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-A", "clockId")), *c.setting)
                << "a valid setting is not rewritten";
        else
            EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-A", "clockId")), clockId) << c.what;
    }
}

// setClockId stores the raw text in preferences, but it mirrors only a valid, trimmed value into
// the keychain. "clk-123" is too short, so the keychain keeps the earlier identifier.
TEST(Identity, OnlyValidClockIdentifiersReachTheKeychain)
{
    SettingsHome home;
    AppSettings settings(testHost(), keptIdentity());
    const QString kept = settings.clockId();
    settings.setClockId("clk-123");
    EXPECT_EQ(keychainItem("sorvane.clockId"), kept);
    settings.setClockId("  clk-cafe0042 ");
    EXPECT_EQ(keychainItem("sorvane.clockId"), "clk-cafe0042");
    EXPECT_EQ(home.prefs().string(scopedKey(settings.deviceId(), "clockId")), "  clk-cafe0042 ");
}

// With the keychain refusing everything, both identifiers must survive a restart through
// preferences alone.
TEST(Identity, IdentifiersWorkFromPreferencesWhenTheKeychainIsUnusable)
{
    SettingsHome home;
    KeychainStore::setShared(std::make_unique<BrokenKeychain>());
    QString deviceId;
    QString clockId;
    {
        AppSettings settings(testHost(), keptIdentity());
        deviceId = settings.deviceId();
        clockId = settings.clockId();
    }
    home.restart();
    AppSettings again(testHost(), keptIdentity());
    EXPECT_TRUE(uuidText.match(deviceId).hasMatch());
    EXPECT_EQ(again.deviceId(), deviceId);
    EXPECT_EQ(again.clockId(), clockId);
}

// Trims the name, drops control characters and zero-width spaces, and empties any name that looks
// like an email address or mentions an account service, in any case. The result is capped at 80
// characters. The 100-character spaced name cuts to 79 n's and a space, and the trailing space is
// then trimmed. The 90 accented pairs cut to 80 pairs (160 UTF-16 units), so the cap counts a
// letter and its combining mark as one.
TEST(Identity, DisplayNamesAreCleaned)
{
    const QString hundred = QString(100, u'n');
    const QString eightySpaced = QString(79, u'n') + " " + QString(20, u'x');
    const QString accented = QString("e\u0301").repeated(90);
    const struct {
        QString name;
        QString cleaned;
    } cases[] = {
        {"  Amina Rahman \n", "Amina Rahman"},
        {"Amina\tRah\u0007man", "AminaRahman"},
        {"\u200BAmina\u200B", "Amina"},
        {"amina@example.org", ""},
        {"My iCLOUD account", ""},
        {"Apple ID owner", ""},
        {hundred, QString(80, u'n')},
        {eightySpaced, QString(79, u'n')},
        {accented, QString("e\u0301").repeated(80)},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppSettings::sanitizeDisplayName(c.name), c.cleaned) << c.name.toStdString();
}

// The account name is cleaned first; the computer name is used only when that comes out empty.
// "me@laptop" also cleans to empty, so that case suggests nothing.
TEST(Identity, SuggestedNamePrefersTheAccountOverTheComputerUnlessItCleansToNothing)
{
    const struct {
        const char *account;
        const char *computer;
        const char *suggested;
    } cases[] = {
        {"Amina Rahman", "studio", "Amina Rahman"},
        {"", "studio", "studio"},
        {"amina@example.org", "studio", "studio"},
        {"amina@example.org", "me@laptop", ""},
        {"  \t", "studio", "studio"},
        {"", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppSettings::suggestedAccountDisplayName(c.account, c.computer), c.suggested)
            << c.account << " / " << c.computer;
}
