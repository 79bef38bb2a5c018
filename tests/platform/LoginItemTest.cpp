/*
 * Tests XdgAutostartLoginItem, which registers the program to start at login by writing a desktop
 * entry into the autostart folder under the config home, and unregisters it by removing that
 * entry. The fixture makes a temporary home and a shell script named sorvane that records the path
 * and arguments it was started with into the file named by STARTED_AS. startedAs launches an entry
 * through gio, so the desktop's own reader parses it. The tests cover the entry's content, the
 * escaping of hard paths, repeated register and unregister calls, status read from the Hidden and
 * X-GNOME-Autostart-enabled keys, refusal of paths that the Exec value cannot hold, and failures
 * in a folder that cannot be written.
 */
#include "platform/LoginItem.h"
#include "support/Eventually.h"
#include "support/LoginItems.h"
#include "support/TempHome.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Status = LoginItem::Status;

namespace {

class LoginItemTest : public ::testing::Test
{
protected:
    // Where the item is expected to write: the autostart folder under the temporary config home.
    QString entryPath() const { return home.configHome() + u"/autostart/sorvane.desktop"_s; }

    // A program that writes what it was started as: its path, then each
    // argument, one per line.
    QString program(const QString &folder) const
    {
        const QString dir = home.path() + u'/' + folder;
        QDir().mkpath(dir);
        const QString path = dir + u"/sorvane"_s;
        QFile script(path);
        if (script.open(QIODevice::WriteOnly)) {
            // The script writes to a .tmp file and then moves it over STARTED_AS, so anyone
            // waiting for the note sees it only once it is complete; $0 gives the path it was
            // started as.
            script.write(
                u"#!/bin/sh\n"
                u"{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
                u" > \"$STARTED_AS.tmp\" && mv \"$STARTED_AS.tmp\" \"$STARTED_AS\"\n"_s.toUtf8());
            script.close();
            // Made executable for the owner, so it can be launched.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return path;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void write(const QString &path, const QByteArray &content)
    {
        // Makes the autostart folder first, since an entry may be written before any registration
        // has created the folder.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    TempHome home;
};

// What a desktop's own reader of entries makes of the entry: the program it
// starts and the arguments it gives.
QStringList startedAs(const QString &entry, const QString &note)
{
    // Without gio, the result is a marker list that cannot equal a real path, so the caller's
    // comparison fails and shows the reason.
    const QString gio = QStandardPaths::findExecutable(u"gio"_s);
    if (gio.isEmpty())
        return {u"(gio is missing)"_s};
    QProcess launch;
    // STARTED_AS is set in gio's environment, and the launched script reads it to know where to
    // write its note.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"STARTED_AS"_s, note);
    launch.setProcessEnvironment(environment);
    launch.start(gio, {u"launch"_s, entry});
    // gio can finish before the program has run, so the note is waited for afterwards.
    if (!launch.waitForFinished(30'000) || launch.exitCode() != 0)
        return {u"(gio failed) "_s + QString::fromUtf8(launch.readAllStandardError())};
    if (!eventually([&] { return QFile::exists(note); }))
        return {u"(never started)"_s};
    QFile file(note);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One item per line: the script's own path first, then each argument.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(LoginItemTest, RegisteringWritesTheEntryAndUnregisteringRemovesIt)
{
    // At first the entry is absent, and removing an absent entry still succeeds. Registering
    // writes an Exec with the quoted absolute path, registering again writes identical bytes, and
    // unregistering deletes the file.
    XdgAutostartLoginItem item(program(u"bin"_s));
    EXPECT_EQ(XdgAutostartLoginItem::entryPath(), entryPath());
    EXPECT_EQ(item.status(), Status::NotRegistered);
    EXPECT_TRUE(item.unregisterItem()) << "nothing to remove is no failure";

    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), Status::Enabled);
    const QByteArray entry = read(entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"" + QFile::encodeName(home.path()) + "/bin/sorvane\"\n"));
    // Only the entry is in the folder, so no temporary file was left beside it.
    EXPECT_EQ(QDir(home.configHome() + u"/autostart"_s).entryList(QDir::Files),
              QStringList{u"sorvane.desktop"_s})
        << "written in one step, nothing left beside it";

    ASSERT_TRUE(item.registerItem()) << "again: the same entry";
    EXPECT_EQ(read(entryPath()), entry);

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(item.status(), Status::NotRegistered);
}

TEST_F(LoginItemTest, AProgramPathWithSpacesPercentAndQuotesMakesAValidEntry)
{
    // The folder name carries spaces, a percent sign, double quotes, a dollar sign, backticks, a
    // backslash, an apostrophe, a semicolon and an ampersand.
    const QString path
        = program(u"Sorvane Apps 100% \"quoted\" $HOME `id` back\\slash it's; a&b"_s);
    XdgAutostartLoginItem item(path);
    ASSERT_TRUE(item.registerItem());
    // In the file this reads 100%% \\"quoted\\": the percent sign is doubled, and each quote is
    // preceded by two backslashes.
    EXPECT_TRUE(read(entryPath()).contains(" 100%% \\\\\"quoted\\\\\" "))
        << "a literal percent, quotes escaped for the quoting and again for the file";

    // desktop-file-validate must exit 0 and print nothing; a timeout here means the tool could not
    // be run.
    QProcess validate;
    validate.start(u"desktop-file-validate"_s, {entryPath()});
    ASSERT_TRUE(validate.waitForFinished(30'000)) << "desktop-file-validate is missing";
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_TRUE(validate.readAllStandardOutput().trimmed().isEmpty()) << "no error, no warning";
}

TEST_F(LoginItemTest, TheDesktopStartsExactlyTheProgramHoweverItsPathIsSpelt)
{
    // GLib looks for the program before it reads "%%" as "%", so its reader
    // cannot start a path with a percent sign; every other character is here.
    const QString path = program(u"Sorvane Apps \"quoted\" $HOME `id` back\\slash it's; a&b"_s);
    XdgAutostartLoginItem item(path);
    ASSERT_TRUE(item.registerItem());
    // The entry is really launched, and the script's note must hold only the path, which shows
    // that the quoting undoes exactly to it.
    const QStringList started = startedAs(entryPath(), home.path() + u"/started"_s);
    EXPECT_EQ(started, QStringList{path}) << "the path whole, no arguments added";
}

// Only the [Desktop Entry] group counts. Hidden=true or X-GNOME-Autostart-enabled=false there
// makes the status NotRegistered, and spaces around = are accepted. A commented-out line, or the
// same key in an action group, is ignored, and Hidden=true wins over the GNOME key set to true.
TEST_F(LoginItemTest, TheEntryCountsOnlyWhilePresentNotHiddenAndNotSwitchedOffInGnome)
{
    const struct {
        const char *name;
        QByteArray content;
        Status status;
    } cases[] = {
        {"ours", "[Desktop Entry]\nType=Application\nName=Sorvane\nExec=sorvane\n",
         Status::Enabled},
        {"hidden", "[Desktop Entry]\nType=Application\nHidden=true\nExec=sorvane\n",
         Status::NotRegistered},
        {"hidden, spaced", "[Desktop Entry]\nHidden = true\n", Status::NotRegistered},
        {"shown", "[Desktop Entry]\nHidden=false\n", Status::Enabled},
        {"hidden elsewhere", "[Desktop Entry]\nExec=sorvane\n[Desktop Action x]\nHidden=true\n",
         Status::Enabled},
        {"commented out", "[Desktop Entry]\n# Hidden=true\n", Status::Enabled},
        // GNOME's own switch, which its session settings write instead of Hidden.
        {"switched off in GNOME", "[Desktop Entry]\nExec=sorvane\nX-GNOME-Autostart-enabled=false\n",
         Status::NotRegistered},
        {"switched off in GNOME, spaced", "[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n",
         Status::NotRegistered},
        {"switched off in GNOME, not hidden",
         "[Desktop Entry]\nHidden=false\nX-GNOME-Autostart-enabled=false\n", Status::NotRegistered},
        {"switched on in GNOME", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n",
         Status::Enabled},
        {"hidden, switched on in GNOME",
         "[Desktop Entry]\nHidden=true\nX-GNOME-Autostart-enabled=true\n", Status::NotRegistered},
        {"switched off elsewhere",
         "[Desktop Entry]\nExec=sorvane\n[Desktop Action x]\nX-GNOME-Autostart-enabled=false\n",
         Status::Enabled},
    };
    // One item serves every case; since each case overwrites the file, status must reflect the
    // current file contents.
    XdgAutostartLoginItem item(program(u"bin"_s));
    for (const auto &c : cases) {
        write(entryPath(), c.content);
        EXPECT_EQ(item.status(), c.status) << c.name;
    }
    write(entryPath(), "[Desktop Entry]\nHidden=true\n");
    // Registering over a hidden entry, or over one switched off in GNOME, rewrites it as enabled.
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), Status::Enabled) << "registering replaces a hidden entry";
    write(entryPath(), "[Desktop Entry]\nExec=sorvane\nX-GNOME-Autostart-enabled=false\n");
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), Status::Enabled) << "and one GNOME switched off";
}

// A relative path, or a path with a newline or tab, has no Exec value, and registering it fails
// without creating the entry.
TEST_F(LoginItemTest, APathTheEntryCannotCarryIsRefusedAndNothingIsWritten)
{
    for (const QString &path : {u"bin/sorvane"_s, u"/opt/sor\nvane"_s, u"/opt/sor\tvane"_s}) {
        EXPECT_EQ(XdgAutostartLoginItem::execValue(path), std::nullopt) << path.toStdString();
        XdgAutostartLoginItem item(path);
        EXPECT_FALSE(item.registerItem()) << path.toStdString();
        EXPECT_FALSE(QFile::exists(entryPath()));
    }
}

TEST_F(LoginItemTest, AFolderThatCannotBeWrittenFailsBothWaysAndKeepsWhatIsThere)
{
    // Root would write into the folder all the same.
    if (Unprivileged::runThisTestAsAUser())
        return;
    XdgAutostartLoginItem item(program(u"bin"_s));
    {
        // The folder is read-only only while folder lives; some file systems ignore this, so the
        // test is skipped there.
        ReadOnlyFolder folder(home.configHome() + u"/autostart"_s);
        if (!folder.isReadOnly())
            GTEST_SKIP() << "this file system lets this process write anywhere";
        EXPECT_FALSE(item.registerItem());
        EXPECT_EQ(item.status(), Status::NotRegistered);
    }
    // With the folder writable again, registering succeeds, and the folder is then made read-only
    // around the existing entry for the unregister.
    ASSERT_TRUE(item.registerItem());
    const QByteArray entry = read(entryPath());
    ReadOnlyFolder folder(home.configHome() + u"/autostart"_s);
    // Unregistering fails, the status stays Enabled, and the entry's bytes are unchanged.
    EXPECT_FALSE(item.unregisterItem());
    EXPECT_EQ(item.status(), Status::Enabled);
    EXPECT_EQ(read(entryPath()), entry);
}
