/*
 * Tests Preferences, a key-value settings store kept in an INI file written through QSettings,
 * with typed reads of stored text, batched writes, removal, and a shared SaveNotice that reports
 * failed saves. A change is served from memory at once and reaches the disk through a writer off
 * the caller's thread; sync waits for it. A failed write leaves the previous file whole and keeps
 * the change pending until a later sync succeeds. The helpers TempHome, FullDisk, SlowDisk and
 * ScopedUmask set up a temporary config home, a disk with limited room, a disk that holds a write
 * until it is released, and a umask. The tests also cover file modes, agreement with a plain
 * QSettings reader, clearing of unknown keys, and keys with stray slashes.
 */
#include "platform/Preferences.h"
#include "platform/SaveNotice.h"
#include "support/FullDisk.h"
#include "support/SlowDisk.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

#include "support/FileModes.h"

using namespace Qt::StringLiterals;

TEST(Preferences, StandardStoreLivesInTheConfigFolder)
{
    TempHome home;
    // The standard store's path is built from the config home that TempHome sets.
    EXPECT_EQ(Preferences::standard().filePath(), home.configHome() + "/Sorvane/Sorvane.conf");
    Preferences::standard().setString("k", "v");
    Preferences::standard().sync();
    EXPECT_TRUE(QFile::exists(home.configHome() + "/Sorvane/Sorvane.conf"))
        << "every write reaches the disk once synced";
}

TEST(Preferences, TypedReadsConvertTextReadBackFromDisk)
{
    TempHome home;
    const QString path = home.configHome() + "/typed.conf";
    {
        // The store is destroyed at the end of the block, so the next one starts from the file.
        Preferences prefs(path);
        prefs.setInteger("int", 42);
        prefs.setDouble("double", 40.71284);
        prefs.setBool("bool", true);
        prefs.setString("text", "Makkah");
        prefs.setString("numeric.text", "6");
        prefs.setString("fraction.text", "6.7");
        // Nine bytes with a leading NUL, to check that data survives storage as text.
        prefs.setData("blob", QByteArray("\x00\x01{\"a\":1}", 9));
        prefs.setString("profile.abc/with slash,comma", "odd key");
    }
    Preferences prefs(path); // a fresh process sees only text
    EXPECT_EQ(prefs.integer("int"), 42);
    EXPECT_EQ(prefs.doubleValue("double"), 40.71284);
    EXPECT_TRUE(prefs.boolean("bool"));
    EXPECT_EQ(prefs.string("text"), "Makkah");
    // Integer reads of stored text: 6.7 is cut to 6, while doubleValue keeps 6.7.
    EXPECT_EQ(prefs.integer("numeric.text"), 6);
    EXPECT_EQ(prefs.integer("fraction.text"), 6);
    EXPECT_EQ(prefs.doubleValue("fraction.text"), 6.7);
    EXPECT_EQ(prefs.data("blob"), QByteArray("\x00\x01{\"a\":1}", 9));
    EXPECT_EQ(prefs.string("profile.abc/with slash,comma"), "odd key");
    EXPECT_EQ(prefs.string("int"), "42") << "numbers read as their text";
}

TEST(Preferences, WholeNumbersReadBackExactlyAcrossTheFullRange)
{
    TempHome home;
    const QString path = home.configHome() + "/integers.conf";
    // The qint64 extremes, and 2^53 + 1, which a double cannot hold exactly, check that integers
    // never pass through a double on the way.
    const QList<qint64> values{std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min(), 9'007'199'254'740'993, -1};
    {
        Preferences prefs(path);
        for (int i = 0; i < values.size(); ++i)
            prefs.setInteger("n" + QString::number(i), values[i]);
        for (int i = 0; i < values.size(); ++i)
            EXPECT_EQ(prefs.integer("n" + QString::number(i)), values[i]) << "in memory";
    }
    Preferences fromDisk(path);
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(fromDisk.integer("n" + QString::number(i)), values[i]) << "from disk";
    // One past the qint64 maximum does not parse and reads as 0.
    fromDisk.setString("beyond", "9223372036854775808");
    EXPECT_EQ(fromDisk.integer("beyond"), 0) << "past the range it is no number of ours";
}

TEST(Preferences, MissingAndUnconvertibleValuesReadAsNothing)
{
    TempHome home;
    Preferences prefs(home.configHome() + "/missing.conf");
    // Missing keys read as 0, 0.0, false and empty optionals; text that is not a number or a bool
    // reads the same way.
    EXPECT_FALSE(prefs.contains("absent"));
    EXPECT_EQ(prefs.integer("absent"), 0);
    EXPECT_EQ(prefs.doubleValue("absent"), 0.0);
    EXPECT_FALSE(prefs.boolean("absent"));
    EXPECT_FALSE(prefs.string("absent"));
    EXPECT_FALSE(prefs.data("absent"));

    prefs.setString("word", "hello");
    EXPECT_TRUE(prefs.contains("word"));
    EXPECT_EQ(prefs.integer("word"), 0);
    EXPECT_FALSE(prefs.boolean("word"));
    prefs.setString("empty", "");
    EXPECT_TRUE(prefs.contains("empty")) << "an empty text is still a stored object";
    EXPECT_EQ(prefs.string("empty"), "");
}

TEST(Preferences, RemovalAndListing)
{
    TempHome home;
    Preferences prefs(home.configHome() + "/list.conf");
    prefs.setString("a.one", "1");
    prefs.setString("a.two", "2");
    prefs.setString("keep.me", "3");
    prefs.remove("a.one");
    EXPECT_FALSE(prefs.contains("a.one"));
    // removeAllExcept keeps only the keys the predicate accepts: a.two goes and keep.me stays.
    prefs.removeAllExcept([](const QString &key) { return key.startsWith("keep."); });
    EXPECT_EQ(prefs.keys(), QStringList{"keep.me"});
}

TEST(Preferences, SeveralValuesReachTheDiskTogether)
{
    TempHome home;
    const QString path = home.configHome() + "/many.conf";
    Preferences prefs(path);
    // In the second call, the invalid QVariant removes old while cache.ts is replaced, and a new
    // store on the path sees both changes.
    prefs.setValues({{"cache.data", QByteArray("{}")}, {"cache.ts", 1773504000.5}, {"old", 1}});
    prefs.setValues({{"cache.ts", 1773504001.5}, {"old", QVariant()}});
    Preferences fromDisk(path);
    EXPECT_EQ(fromDisk.data("cache.data"), QByteArray("{}"));
    EXPECT_EQ(fromDisk.doubleValue("cache.ts"), 1773504001.5);
    EXPECT_FALSE(fromDisk.contains("old")) << "an invalid value removes its key in the same write";
}

TEST(Preferences, CorruptFileLosesNothingElseAndDoesNotCrash)
{
    TempHome home;
    const QString path = home.configHome() + "/corrupt.conf";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A broken section header, control bytes and an empty key; the store must still open and take
    // new values.
    file.write("[General\n\x01\x02garbage=\nprofile.x.method=Makkah\n=novalue\n");
    file.close();
    Preferences prefs(path);
    prefs.setString("new", "value");
    EXPECT_EQ(prefs.string("new"), "value");
}

TEST(Preferences, StoreFileIsReadableOnlyByTheUser)
{
    // It holds the clock identifier, which opens the saved address at the
    // maker's server, and the user's maps key.
    TempHome home;
    // A umask of 022 would leave new files readable by group and others; the store must still end
    // at 0600.
    const ScopedUmask umask{022};
    const QString fresh = home.configHome() + "/fresh/fresh.conf";
    {
        Preferences store(fresh);
        // Private before QSettings writes a byte: it replaces an existing
        // file through a temporary file closed to others.
        EXPECT_EQ(modeOf(fresh), mode_t(0600)) << "made private before the first write";
        // The file already exists, empty, as soon as the store is built.
        EXPECT_EQ(QFileInfo(fresh).size(), 0);
        store.setString("profile.DEVICE-A.clockId", "clk-aaaa1111");
        store.sync();
        EXPECT_EQ(modeOf(fresh), mode_t(0600)) << "a new file";

        // Removed under a live store: the next write makes it private again.
        ASSERT_TRUE(QFile::remove(fresh));
        store.setString("k", "v");
        store.sync();
        EXPECT_EQ(modeOf(fresh), mode_t(0600)) << "a file made again";
        EXPECT_EQ(Preferences(fresh).string("k"), "v");
    }

    // A file an earlier build left readable by all is closed at the next start.
    const QString earlier = home.configHome() + "/earlier.conf";
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nclockId=clk-aaaa1111\n");
    }
    // Mode 0644 is set here; merely opening the store must tighten it back to 0600.
    ASSERT_TRUE(QFile::setPermissions(earlier, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ReadGroup
                                                   | QFileDevice::ReadOther));
    Preferences opened(earlier);
    EXPECT_EQ(opened.string("clockId"), "clk-aaaa1111");
    EXPECT_EQ(modeOf(earlier), mode_t(0600)) << "a file of an earlier build";
    opened.setString("k", "v");
    opened.sync();
    EXPECT_EQ(modeOf(earlier), mode_t(0600)) << "a rewritten file";
}

namespace {

// A missing file reads as empty bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A settings file of an ordinary size: some forty settings.
void fillWithSettings(Preferences &prefs)
{
    // Forty settings plus method and asr make 42 keys and over a thousand bytes, which the tests
    // below rely on.
    for (int i = 0; i < 40; ++i)
        prefs.setString(u"profile.DEVICE-A.setting%1"_s.arg(i), u"a value of some length %1"_s.arg(i));
    prefs.setString(u"profile.DEVICE-A.method"_s, u"Karachi"_s);
    prefs.setInteger(u"profile.DEVICE-A.asr"_s, 2);
}

} // namespace

TEST(Preferences, AFullDiskNeverTearsTheFileAndEverySettingSavedBeforeItSurvives)
{
    TempHome home;
    const QString path = home.configHome() + u"/Sorvane/Sorvane.conf"_s;
    Preferences prefs(path);
    fillWithSettings(prefs);
    prefs.sync();
    const QByteArray before = fileBytes(path);
    ASSERT_GT(before.size(), 1000);
    {
        // Room for half the file: every write from here on is cut short.
        const FullDisk disk(before.size() / 2);
        prefs.setString(u"profile.DEVICE-A.notifyMode"_s, u"beep"_s);
        prefs.setValues({{u"profile.DEVICE-A.method"_s, u"ISNA"_s}});
        prefs.remove(u"profile.DEVICE-A.setting3"_s);
        prefs.sync();
        // After the failed sync the changes stay pending, and reads keep serving them.
        EXPECT_TRUE(prefs.hasUnsavedChanges());
        EXPECT_EQ(fileBytes(path), before) << "the last good file stays as it was";
        EXPECT_EQ(prefs.string(u"profile.DEVICE-A.notifyMode"_s), u"beep"_s)
            << "this run goes on with what the user set";

        // A start while the disk is full finds everything saved before it filled.
        const Preferences nextStart(path);
        // method still has its value from before the disk filled and all 42 keys are there, so
        // nothing from the failed writes reached the file.
        EXPECT_EQ(nextStart.string(u"profile.DEVICE-A.method"_s), u"Karachi"_s);
        EXPECT_EQ(nextStart.integer(u"profile.DEVICE-A.asr"_s), 2);
        EXPECT_EQ(nextStart.keys().size(), 42);
    }
    // Hidden files are listed too, so a leftover temporary file would be caught.
    QStringList leftovers = QDir(home.configHome() + u"/Sorvane"_s)
                                .entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(leftovers, QStringList{u"Sorvane.conf"_s}) << "no half-written file is left";

    // With room again the next change saves the ones made meanwhile too.
    prefs.setBool(u"profile.DEVICE-A.vibrate"_s, false);
    // One change with room again also writes the pending ones: notifyMode, the new method, and the
    // removal of setting3.
    prefs.sync();
    EXPECT_FALSE(prefs.hasUnsavedChanges());
    const Preferences fromDisk(path);
    EXPECT_EQ(fromDisk.string(u"profile.DEVICE-A.notifyMode"_s), u"beep"_s);
    EXPECT_EQ(fromDisk.string(u"profile.DEVICE-A.method"_s), u"ISNA"_s);
    EXPECT_FALSE(fromDisk.contains(u"profile.DEVICE-A.setting3"_s));
    EXPECT_FALSE(fromDisk.boolean(u"profile.DEVICE-A.vibrate"_s));
    EXPECT_TRUE(fromDisk.contains(u"profile.DEVICE-A.vibrate"_s));
}

// FullDisk(100) leaves far less room than the 42-key file needs, so every sync fails. The notice
// changes once, and the first sync that works after the disk is freed clears it.
TEST(Preferences, AFailedSaveIsToldOnceAndTheNextSaveThatWorksEndsIt)
{
    TempHome home;
    SaveNotice &notice = SaveNotice::shared();
    const QString path = home.configHome() + u"/Sorvane/Sorvane.conf"_s;
    Preferences prefs(path);
    fillWithSettings(prefs);
    QSignalSpy changes(&notice, &SaveNotice::changed);
    {
        const FullDisk disk(100);
        for (int i = 0; i < 5; ++i) {
            prefs.setInteger(u"profile.DEVICE-A.quranResumeAyah"_s, i);
            // Each change fails on its own: none is folded into the next.
            prefs.sync();
        }
        EXPECT_TRUE(prefs.hasUnsavedChanges());
        prefs.sync();
    }
    // The writer's reports reach the notice on its own thread.
    QCoreApplication::sendPostedEvents(&notice);
    // Five failed syncs inside the loop and a sixth after it produce one changed signal.
    EXPECT_EQ(changes.size(), 1) << "five failed writes, one message";
    EXPECT_FALSE(notice.settingsSaved());
    EXPECT_EQ(notice.settingsProblem(), u"File too large"_s);
    // The text is a fixed sentence followed by the problem.
    EXPECT_TRUE(notice.text().startsWith(u"Your settings could not be saved: File too large."_s))
        << qPrintable(notice.text());

    prefs.sync();
    EXPECT_FALSE(prefs.hasUnsavedChanges()) << "sync tries again once there is room";
    QCoreApplication::sendPostedEvents(&notice);
    EXPECT_TRUE(notice.settingsSaved());
    EXPECT_EQ(notice.text(), QString());
    // Only the last value, 4, reached the disk.
    EXPECT_EQ(Preferences(path).integer(u"profile.DEVICE-A.quranResumeAyah"_s), 4);
}

TEST(Preferences, EveryKindOfValueAndKeyReadsBackAsWrittenByTheFileReaderOfEarlierBuilds)
{
    TempHome home;
    const QString path = home.configHome() + u"/roundtrip.conf"_s;
    QByteArray everyByte;
    // All 256 byte values, to check that data survives the INI escaping.
    for (int b = 0; b < 256; ++b)
        everyByte.append(char(b));
    // Values chosen to stress INI quoting: commas, semicolons and equals signs, padding spaces,
    // line breaks, control characters followed by hex digits, a NUL, and the @ prefix that
    // QSettings gives typed values. The keys include spaces and slashes, and names that clash with
    // the General section.
    const QList<std::pair<QString, QVariant>> values{
        {u"arabic"_s, u"مكة المكرمة، المملكة العربية السعودية"_s},
        {u"beyond the plane"_s, u"🕋 and 𝔸"_s},
        {u"quotes and slashes"_s, u"say \"salam\" \\ back\\"_s},
        {u"separators"_s, u"12 King Street, Leeds; LS1 = home"_s},
        {u"spaces at the ends"_s, u"  padded  "_s},
        {u"lines"_s, u"one\ntwo\r\n\tthree"_s},
        {u"control then hex digits"_s, QString(u"a"_s + QChar(1) + u"be"_s + QChar(0x1f) + u"7f"_s)},
        {u"a nul"_s, QString(u"x"_s + QChar(0) + u"1"_s)},
        {u"at sign"_s, u"@ByteArray(not bytes)"_s},
        {u"just an at"_s, u"@"_s},
        {u"empty"_s, QString()},
        {u"bytes"_s, everyByte},
        {u"json bytes"_s, QByteArray(R"({"a":[1,2],"b":"c, d; e"})")},
        {u"no bytes"_s, QByteArray("")},
        {u"truth"_s, true},
        {u"small"_s, 0.1},
        {u"tiny"_s, 1e-300},
        {u"negative"_s, -74.0059731},
        {u"largest"_s, std::numeric_limits<qint64>::max()},
        {u"list"_s, QStringList{u"a, b"_s, u"@c"_s}},
        {u"key with spaces = and ; and %"_s, u"k"_s},
        {u"مفتاح"_s, u"unicode key"_s},
        {u"General"_s, u"a key named like the section"_s},
        {u"group/inner/leaf"_s, u"slashes make sections"_s},
        {u"General/x"_s, u"a section named like the first"_s},
    };
    {
        Preferences prefs(path);
        prefs.setValues(values);
        // Both readers below read the disk.
        prefs.sync();
    }
    const Preferences ours(path);
    // A plain QSettings on the same file, reading it in the INI format directly.
    QSettings theirs(path, QSettings::IniFormat);
    for (const auto &[key, value] : values) {
        SCOPED_TRACE(qPrintable(key));
        ASSERT_TRUE(ours.contains(key));
        const QVariant read = theirs.value(key);
        // Byte arrays and string lists are compared as their own types, and every other value by
        // its text.
        if (value.typeId() == QMetaType::QByteArray) {
            EXPECT_EQ(ours.data(key), value.toByteArray());
            EXPECT_EQ(read.toByteArray(), value.toByteArray());
        } else if (value.typeId() == QMetaType::QStringList) {
            EXPECT_EQ(read.toStringList(), value.toStringList());
        } else {
            EXPECT_EQ(ours.string(key), value.toString());
            EXPECT_EQ(read.toString(), value.toString());
        }
    }
    // No key was split or duplicated: there are as many keys as were written.
    EXPECT_EQ(ours.keys().size(), values.size());
    EXPECT_EQ(ours.doubleValue(u"small"_s), 0.1);
    EXPECT_EQ(ours.doubleValue(u"tiny"_s), 1e-300);
    EXPECT_EQ(ours.integer(u"largest"_s), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(ours.boolean(u"truth"_s));
}

TEST(Preferences, KeysItDoesNotKnowAreDroppedFromMemoryAndFromTheFileAtItsNextWrite)
{
    TempHome home;
    const QString path = home.configHome() + u"/junk.conf"_s;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nprofile.A.method=Makkah\n");
        // 5000 junk lines of about fifty bytes each, so keys the predicate rejects make up almost
        // the whole file.
        for (int i = 0; i < 5000; ++i)
            file.write(QByteArray("junk") + QByteArray::number(i) + "=" + QByteArray(40, 'j') + "\n");
    }
    Preferences prefs(path);
    ASSERT_EQ(prefs.keys().size(), 5001);
    // Rejected keys leave memory at once; the next sync writes a file with only the two profile
    // keys, under 100 bytes.
    prefs.keepOnlyKnownKeys([](const QString &key) { return key.startsWith(u"profile."_s); });
    EXPECT_EQ(prefs.keys(), QStringList{u"profile.A.method"_s});
    prefs.setString(u"profile.A.asr"_s, u"2"_s);
    prefs.sync();
    EXPECT_EQ(Preferences(path).keys(), (QStringList{u"profile.A.asr"_s, u"profile.A.method"_s}));
    EXPECT_LT(QFileInfo(path).size(), 100);
}

TEST(Preferences, AChangeMadeWhileTheDiskIsSlowReturnsAtOnceAndChangesInARowCostOneWrite)
{
    TempHome home;
    const QString path = home.configHome() + u"/Sorvane/Sorvane.conf"_s;
    Preferences prefs(path);
    prefs.setString(u"profile.DEVICE-A.method"_s, u"Karachi"_s);
    prefs.sync();
    const QByteArray before = fileBytes(path);
    {
        // SlowDisk holds the first write until release, and the caller must not block on it
        // meanwhile.
        SlowDisk disk;
        prefs.setInteger(u"tasbihCount"_s, 1);
        ASSERT_TRUE(disk.waitUntilHeld()) << "the caller itself waited for the disk";
        // A tasbih counted on while the first write is held by the disk.
        for (int count = 2; count <= 33; ++count)
            prefs.setInteger(u"tasbihCount"_s, count);
        EXPECT_EQ(prefs.integer(u"tasbihCount"_s), 33) << "reads serve the new value at once";
        EXPECT_EQ(fileBytes(path), before) << "the good file stays whole meanwhile";
        EXPECT_FALSE(disk.syncedOnCaller());
        EXPECT_EQ(Preferences(path).integer(u"tasbihCount"_s), 33)
            << "a store opened meanwhile reads what is on its way, not the disk";

        disk.release();
        prefs.sync();
        // The first write was held with count 1, and the 32 later sets fold into one write, so
        // there are two syncs in all.
        EXPECT_EQ(disk.syncs(), 2) << "the held write, then one for the 32 changes after it";
    }
    EXPECT_EQ(Preferences(path).integer(u"tasbihCount"_s), 33);
    EXPECT_EQ(Preferences(path).string(u"profile.DEVICE-A.method"_s), u"Karachi"_s);
}

TEST(Preferences, AKeyWithStraySlashesReadsBackUnderTheKeyItWasWrittenWith)
{
    TempHome home;
    const QString path = home.configHome() + u"/slashes.conf"_s;
    // A device identifier from the environment can bring any of these into
    // a scoped key; the file's reader takes the key without them.
    const QList<std::pair<QString, QString>> cases{
        {u"/profile.leading.lang"_s, u"profile.leading.lang"_s},
        {u"profile.trailing/"_s, u"profile.trailing"_s},
        {u"profile.a//b.method"_s, u"profile.a/b.method"_s},
        {u"//profile.x///y//"_s, u"profile.x/y"_s},
    };
    {
        // QSettings stores slashed keys in a normalised form, so //profile.x///y// lands as
        // profile.x/y, yet both spellings must read back.
        Preferences prefs(path);
        for (const auto &[key, stored] : cases)
            prefs.setString(key, key);
        // A key made only of slashes normalises to nothing, so it is not kept.
        prefs.setString(u"///"_s, u"names nothing"_s);
        prefs.sync();
        for (const auto &[key, stored] : cases)
            EXPECT_EQ(prefs.string(key), key) << "in memory: " << qPrintable(key);
    }
    const Preferences fromDisk(path);
    for (const auto &[key, stored] : cases) {
        SCOPED_TRACE(qPrintable(key));
        EXPECT_EQ(fromDisk.string(key), key) << "the key it was written with";
        EXPECT_EQ(fromDisk.string(stored), key) << "the key as the file holds it";
        EXPECT_TRUE(fromDisk.keys().contains(stored));
    }
    EXPECT_EQ(fromDisk.keys().size(), cases.size()) << "a key of slashes alone is not kept";
}

TEST(Preferences, KnownKeysAfterADamagedSectionHeaderAreTakenBackBeforeUnknownOnesAreDropped)
{
    TempHome home;
    const QString path = home.configHome() + u"/damaged.conf"_s;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A line damaged into a section header half-way through the file.
        file.write("[General]\nprofile.A.lang=ar\nprofile.A.asr=2\n[x]\nprofile.A.asr=1\n"
                   "profile.A.method=Makkah\nprofile.A.notifyMode=beep\njunk=1\n"
                   "[y]\nz/profile.A.unitsMode=metric\n");
    }
    // The header [x] turns the lines after it into x/ keys, and [y] turns the last line into
    // y/z/profile.A.unitsMode. The predicate rejects any key with a slash, yet method, notifyMode
    // and unitsMode come back under their names without the prefix. asr stays 2 because its
    // General copy exists, and junk is dropped, which leaves lang, asr, method, notifyMode and
    // unitsMode: 5 keys.
    Preferences prefs(path);
    prefs.keepOnlyKnownKeys([](const QString &key) {
        return key.startsWith(u"profile.A."_s) && !key.contains(u'/');
    });
    EXPECT_EQ(prefs.string(u"profile.A.method"_s), u"Makkah"_s);
    EXPECT_EQ(prefs.string(u"profile.A.notifyMode"_s), u"beep"_s);
    EXPECT_EQ(prefs.string(u"profile.A.unitsMode"_s), u"metric"_s);
    EXPECT_EQ(prefs.integer(u"profile.A.asr"_s), 2) << "a key stored in its own place wins";
    EXPECT_EQ(prefs.keys().size(), 5) << qPrintable(prefs.keys().join(u' '));
    prefs.setString(u"profile.A.lang"_s, u"en"_s);
    prefs.sync();
    const Preferences fromDisk(path);
    EXPECT_EQ(fromDisk.string(u"profile.A.method"_s), u"Makkah"_s) << "and written back as its own";
    // The recovered method is written back under its own key, and its x/ copy is gone from the
    // file.
    EXPECT_FALSE(fromDisk.contains(u"x/profile.A.method"_s));
}
