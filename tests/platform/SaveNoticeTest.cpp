// Telling the user once that something could not be saved.

#include "platform/SaveNotice.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kept = SaveNotice::Kept;

TEST(SaveNotice, EachTroubleIsToldOnceAndEndsWhenASaveOfItsKindWorks)
{
    TempHome home;
    SaveNotice &notice = SaveNotice::shared();
    QSignalSpy changes(&notice, &SaveNotice::changed);

    notice.saveFailed(Kept::Settings, u"the disk is full"_s);
    notice.saveFailed(Kept::Settings, u"the disk is full"_s);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(notice.text(), u"Your settings could not be saved: the disk is full. Changes made "
                             u"now are kept only until Sorvane closes."_s);
    EXPECT_FALSE(notice.settingsSaved());

    // A second trouble does not replace the one on show.
    notice.saveFailed(Kept::NotificationSchedule, u"the disk is full"_s);
    EXPECT_TRUE(notice.text().startsWith(u"Your settings"_s));

    // Put away, it stays away while the trouble lasts.
    notice.dismiss();
    notice.saveFailed(Kept::Settings, u"the disk is full"_s);
    EXPECT_EQ(notice.text(), QString());
    EXPECT_FALSE(notice.settingsSaved());

    notice.saved(Kept::Settings);
    EXPECT_TRUE(notice.settingsSaved());
    EXPECT_EQ(notice.settingsProblem(), QString());

    // A new trouble after the end of the last is told again.
    notice.saveFailed(Kept::Settings, u"the disk is read-only"_s);
    EXPECT_TRUE(notice.text().contains(u"the disk is read-only"_s));
    notice.saved(Kept::Settings);
    EXPECT_EQ(notice.text(), QString()) << "the trouble it told of is over";
}

TEST(SaveNotice, AReportFromAnotherThreadReachesTheInterfaceThread)
{
    TempHome home;
    SaveNotice &notice = SaveNotice::shared();
    QThread *worker = QThread::create(
        [] { SaveNotice::shared().saveFailed(Kept::Identity, u"the disk is full"_s); });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_TRUE(eventually([&notice] { return !notice.text().isEmpty(); }));
    EXPECT_EQ(notice.text(), u"This clock's identity could not be saved: the disk is full."_s);
}
