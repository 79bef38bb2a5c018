/*
 * Tests the launch-at-login switch of AccountPaneModel against a CountingLoginItem, which records
 * each register and unregister call and writes a desktop entry into the temporary home's autostart
 * folder. The model reads the entry's state in windowShown(), so the switch shows what was found
 * when the window appeared. setLaunchAtLogin registers or unregisters, and when that is refused it
 * makes one call the other way and publishes the state that results.
 */
#include "PaneFixture.h"

#include "settings_window/AccountPaneModel.h"
#include "support/LoginItems.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class AccountPaneTest : public PaneTest
{
protected:
    AccountPaneTest() { account.setSettings(settings.get()); }

    QString entryPath() const { return home.configHome() + u"/autostart/sorvane.desktop"_s; }
    QString autostartFolder() const { return home.configHome() + u"/autostart"_s; }

    // Points the entry at a program path inside the temporary home.
    CountingLoginItem entry{home.path() + u"/bin/sorvane"_s};
    AccountPaneModel account;
    // Declared after account, because members are built in order and the spy connects to account
    // when it is constructed.
    QSignalSpy switched{&account, &AccountPaneModel::launchAtLoginChanged};
};

} // namespace

TEST_F(AccountPaneTest, TheSwitchRegistersAndUnregistersTheEntry)
{
    account.windowShown();
    EXPECT_FALSE(account.launchAtLogin());
    EXPECT_TRUE(entry.calls.isEmpty()) << "reading the state changes nothing";

    account.setLaunchAtLogin(true);
    EXPECT_TRUE(account.launchAtLogin());
    EXPECT_TRUE(QFile::exists(entryPath()));
    EXPECT_EQ(entry.status(), LoginItem::Status::Enabled);

    account.setLaunchAtLogin(false);
    EXPECT_FALSE(account.launchAtLogin());
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(entry.calls, (QStringList{u"register"_s, u"unregister"_s}));
}

TEST_F(AccountPaneTest, TheSwitchShowsTheEntryAsFoundEachTimeTheWindowComesOnScreen)
{
    // Registered directly and the log then cleared, so only calls made by the model are counted.
    ASSERT_TRUE(entry.registerItem());
    entry.calls.clear();
    account.windowShown();
    EXPECT_TRUE(account.launchAtLogin());
    // One signal, because the found value differs from the initial off.
    EXPECT_EQ(switched.count(), 1);

    // Removed behind the window's back: the switch keeps the user's value
    // until the window is shown again.
    QFile::remove(entryPath());
    EXPECT_TRUE(account.launchAtLogin());
    // A fresh model stands in for the window being shown again, and it reads the entry as gone.
    AccountPaneModel again;
    again.setSettings(settings.get());
    again.windowShown();
    EXPECT_FALSE(again.launchAtLogin());
    EXPECT_TRUE(entry.calls.isEmpty()) << "the first value runs no change";
}

TEST_F(AccountPaneTest, AFolderThatRefusesTheEntryTurnsTheSwitchBackOffAfterOneUnregister)
{
    // Root would write into the folder all the same.
    if (Unprivileged::runThisTestAsAUser())
        return;
    ReadOnlyFolder folder(autostartFolder());
    // Some file systems ignore the read-only bit, and then a refused write cannot be staged.
    if (!folder.isReadOnly())
        GTEST_SKIP() << "this file system lets this process write anywhere";
    account.windowShown();

    // The register is refused and undone by a single unregister, so the switch ends off.
    account.setLaunchAtLogin(true);
    EXPECT_FALSE(account.launchAtLogin());
    EXPECT_EQ(entry.calls, (QStringList{u"register"_s, u"unregister"_s}));
    EXPECT_EQ(switched.count(), 2) << "on, then back off";
    EXPECT_FALSE(QFile::exists(entryPath()));
}

TEST_F(AccountPaneTest, AnEntryThatCannotBeRemovedLeavesTheSwitchOnAfterOneMoreTry)
{
    // Root would write into the folder all the same.
    if (Unprivileged::runThisTestAsAUser())
        return;
    ASSERT_TRUE(entry.registerItem());
    entry.calls.clear();
    account.windowShown();
    ASSERT_TRUE(account.launchAtLogin());
    // The folder is made read-only only after the entry exists, so removing the entry is refused,
    // not creating it.
    ReadOnlyFolder folder(autostartFolder());
    if (!folder.isReadOnly())
        GTEST_SKIP() << "this file system lets this process write anywhere";

    account.setLaunchAtLogin(false);
    EXPECT_TRUE(account.launchAtLogin()) << "the entry is still there";
    EXPECT_EQ(entry.calls, (QStringList{u"unregister"_s, u"register"_s}))
        << "the write-back asks once to register; refused too, it ends there";
    EXPECT_TRUE(QFile::exists(entryPath()));
}
