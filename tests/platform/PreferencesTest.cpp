#include "platform/Preferences.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <limits>

#include "support/FileModes.h"

TEST(Preferences, StandardStoreLivesInTheConfigFolder)
{
    TempHome home;
    EXPECT_EQ(Preferences::standard().filePath(), home.configHome() + "/Sorvane/Sorvane.conf");
    Preferences::standard().setString("k", "v");
    EXPECT_TRUE(QFile::exists(home.configHome() + "/Sorvane/Sorvane.conf"))
        << "every write reaches the disk at once";
}

TEST(Preferences, TypedReadsConvertTextReadBackFromDisk)
{
    TempHome home;
    const QString path = home.configHome() + "/typed.conf";
    {
        Preferences prefs(path);
        prefs.setInteger("int", 42);
        prefs.setDouble("double", 40.71284);
        prefs.setBool("bool", true);
        prefs.setString("text", "Makkah");
        prefs.setString("numeric.text", "6");
        prefs.setString("fraction.text", "6.7");
        prefs.setData("blob", QByteArray("\x00\x01{\"a\":1}", 9));
        prefs.setString("profile.abc/with slash,comma", "odd key");
    }
    Preferences prefs(path); // a fresh process sees only text
    EXPECT_EQ(prefs.integer("int"), 42);
    EXPECT_EQ(prefs.doubleValue("double"), 40.71284);
    EXPECT_TRUE(prefs.boolean("bool"));
    EXPECT_EQ(prefs.string("text"), "Makkah");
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
    fromDisk.setString("beyond", "9223372036854775808");
    EXPECT_EQ(fromDisk.integer("beyond"), 0) << "past the range it is no number of ours";
}

TEST(Preferences, MissingAndUnconvertibleValuesReadAsNothing)
{
    TempHome home;
    Preferences prefs(home.configHome() + "/missing.conf");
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
    prefs.removeAllExcept([](const QString &key) { return key.startsWith("keep."); });
    EXPECT_EQ(prefs.keys(), QStringList{"keep.me"});
}

TEST(Preferences, SeveralValuesReachTheDiskTogether)
{
    TempHome home;
    const QString path = home.configHome() + "/many.conf";
    Preferences prefs(path);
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
    const ScopedUmask umask{022};
    const QString fresh = home.configHome() + "/fresh/fresh.conf";
    {
        Preferences store(fresh);
        // Private before QSettings writes a byte: it replaces an existing
        // file through a temporary file closed to others.
        EXPECT_EQ(modeOf(fresh), mode_t(0600)) << "made private before the first write";
        EXPECT_EQ(QFileInfo(fresh).size(), 0);
        store.setString("profile.DEVICE-A.clockId", "clk-aaaa1111");
        EXPECT_EQ(modeOf(fresh), mode_t(0600)) << "a new file";

        // Removed under a live store: the next write makes it private again.
        ASSERT_TRUE(QFile::remove(fresh));
        store.setString("k", "v");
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
    ASSERT_TRUE(QFile::setPermissions(earlier, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ReadGroup
                                                   | QFileDevice::ReadOther));
    Preferences opened(earlier);
    EXPECT_EQ(opened.string("clockId"), "clk-aaaa1111");
    EXPECT_EQ(modeOf(earlier), mode_t(0600)) << "a file of an earlier build";
    opened.setString("k", "v");
    EXPECT_EQ(modeOf(earlier), mode_t(0600)) << "a rewritten file";
}
