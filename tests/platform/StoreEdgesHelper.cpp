// A clock's start on a home whose store file it may not touch, run by
// StoreEdgesTest as an unprivileged user: root reads and writes every file,
// so what a user meets can only be shown by a process that is not root.
//
//   store_edges_helper [--as-unprivileged-user] <settings|keychain|schedule>
//
// Asked to, it gives up root for the tests' unprivileged user
// (support/Unprivileged.h) before anything else runs. The home comes from
// HOME and the XDG variables. One store starts there, takes one change, and
// the program ends as the clock does (FileWriter::finish()); what it saw is
// printed as "name=value" lines.

#include "platform/FileWriter.h"
#include "platform/KeychainStore.h"
#include "platform/Preferences.h"
#include "platform/SaveNotice.h"
#include "platform/UserNotificationCenter.h"
#include "settings/InstallCleanup.h"
#include "support/FakeDesktopNotifications.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void print(const char *name, const QString &value)
{
    std::printf("%s=%s\n", name, qUtf8Printable(value));
}

void settings()
{
    Preferences &ud = Preferences::standard();
    // What the clock's start does first: the clean-up after a new build.
    InstallCleanup::runIfNeededBeforeSettingsLoad({});
    print("method", ud.string(u"profile.DEVICE-A.method"_s).value_or(QString()));
    ud.setString(u"profile.DEVICE-A.lang"_s, u"fr"_s);
    print("kept", ud.string(u"profile.DEVICE-A.lang"_s).value_or(QString()));
    FileWriter::shared().finish();
    print("unsaved", ud.hasUnsavedChanges() ? u"1"_s : u"0"_s);
}

void keychain()
{
    FileKeychainStore store(FileKeychainStore::standardPath());
    print("written", store.write(u"sorvane.clockId"_s, "clk-cccc3333") ? u"1"_s : u"0"_s);
    print("kept", QString::fromUtf8(store.read(u"sorvane.clockId"_s).value_or(QByteArray())));
    FileWriter::shared().finish();
}

void schedule()
{
    FakeDesktopNotifications desktop;
    UserNotificationCenter center(&desktop, UserNotificationCenter::defaultStorePath());
    NotificationRequest request;
    request.identifier = u"isha"_s;
    request.content.title = u"Isha"_s;
    request.trigger = NotificationTrigger::at(QDateTime::currentDateTimeUtc().addSecs(3600));
    center.add(request);
    // The save gathered for the end of this turn.
    QCoreApplication::sendPostedEvents();
    QStringList kept;
    for (const NotificationRequest &pending : center.pendingNotificationRequests())
        kept.append(pending.identifier);
    print("kept", kept.join(u','));
    FileWriter::shared().finish();
}

} // namespace

int main(int argc, char **argv)
{
    if (!Unprivileged::dropRootIfAsked(argc, argv) || argc != 2) {
        std::fprintf(stderr, "usage: store_edges_helper [%s] <settings|keychain|schedule>\n",
                     Unprivileged::flag);
        return 2;
    }
    QCoreApplication app(argc, argv);
    SaveNotice &notice = SaveNotice::shared();
    int told = 0;
    QObject::connect(&notice, &SaveNotice::changed, &notice, [&told] { ++told; });
    KeychainStore::setShared(std::make_unique<FileKeychainStore>(FileKeychainStore::standardPath()));

    const QByteArray store = argv[1];
    if (store == "settings")
        settings();
    else if (store == "keychain")
        keychain();
    else if (store == "schedule")
        schedule();
    else
        return 2;

    // The reports of the writer's thread reach the notice.
    FileWriter::shared().waitUntilIdle();
    QCoreApplication::sendPostedEvents(&notice);
    print("told", QString::number(told));
    print("notice", notice.text());
    std::fflush(stdout);
    return 0;
}
