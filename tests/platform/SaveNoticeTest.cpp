// Telling the user what could not be saved, and no more than once.

#include "platform/SaveNotice.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kept = SaveNotice::Kept;

namespace {

// One thing that happens to the notice: a kind fails (with its reason), a
// kind is saved, or the user puts the text away.
struct Step {
    // The event picks which SaveNotice call play makes; kind and reason matter only to the calls
    // that take them, so a Dismissed step ignores both.
    enum class Event { Failed, Saved, Dismissed } event;
    Kept kind = Kept::Settings;
    QString reason;
};

// The reason defaults to the disk being full, which is why most expected texts in the table give
// that reason.
Step failed(Kept kind, const QString &reason = u"the disk is full"_s)
{
    return {Step::Event::Failed, kind, reason};
}
Step saved(Kept kind)
{
    return {Step::Event::Saved, kind, {}};
}
// Only the event is given, so kind stays Settings and reason stays empty; play passes neither to
// dismiss, so neither matters.
const Step ok{Step::Event::Dismissed};

// Replays the steps in order on the one notice; order is the point, since what a failure shows
// depends on what came before, such as a dismissal between two failures.
void play(SaveNotice &notice, const QList<Step> &steps)
{
    for (const Step &step : steps) {
        switch (step.event) {
        case Step::Event::Failed:
            notice.saveFailed(step.kind, step.reason);
            break;
        case Step::Event::Saved:
            notice.saved(step.kind);
            break;
        case Step::Event::Dismissed:
            notice.dismiss();
            break;
        }
    }
}

// The text shown after a first settings failure; changeLost is what a settings failure after OK
// shows, until the settings are saved again and the next failure goes back to this text.
const QString settingsFull = u"Your settings could not be saved: the disk is full. Changes made "
                             u"now are kept only until Sorvane closes."_s;
const QString changeLost = u"The latest change to your settings could not be saved: the disk is "
                           u"full. That change is kept only until Sorvane closes."_s;

// A named run of steps and the whole text expected after it; an empty shown means nothing is on
// show.
struct Sequence {
    const char *what;
    QList<Step> steps;
    QString shown;
};

// For example, Identity failing, then OK, then Settings failing still names both, settings first,
// so a dismissed kind is named again when another kind fails; a reason of a single space is told
// as not known.
const Sequence sequences[] = {
    {"a failure repeated is told once",
     {failed(Kept::Settings), failed(Kept::Settings)},
     settingsFull},
    {"the settings come first although the identity failed first",
     {failed(Kept::Identity), failed(Kept::Settings)},
     u"Your settings and this clock's identity could not be saved: the disk is full. Changes "
     u"made now are kept only until Sorvane closes."_s},
    {"a first notice put away does not keep the settings off the screen",
     {failed(Kept::Identity), ok, failed(Kept::Settings)},
     u"Your settings and this clock's identity could not be saved: the disk is full. Changes "
     u"made now are kept only until Sorvane closes."_s},
    {"every kind, named in order",
     {failed(Kept::Identity), failed(Kept::NotificationSchedule), failed(Kept::Settings)},
     u"Your settings, the prayer notification schedule and this clock's identity could not be "
     u"saved: the disk is full. Changes made now are kept only until Sorvane closes. "
     u"Notifications may not come after Sorvane restarts."_s},
    {"each reason in its own sentence",
     {failed(Kept::NotificationSchedule, u"permission denied"_s), failed(Kept::Settings)},
     u"Your settings could not be saved: the disk is full. The prayer notification schedule "
     u"could not be saved: permission denied. Changes made now are kept only until Sorvane "
     u"closes. Notifications may not come after Sorvane restarts."_s},
    {"a change to the settings after OK is told",
     {failed(Kept::Settings), ok, failed(Kept::Settings)},
     changeLost},
    {"and every later change after OK too",
     {failed(Kept::Settings), ok, failed(Kept::Settings), ok, failed(Kept::Settings)},
     changeLost},
    {"a schedule saved again by itself after OK is not told again",
     {failed(Kept::NotificationSchedule), ok, failed(Kept::NotificationSchedule)},
     QString()},
    {"OK puts the text away", {failed(Kept::Settings), failed(Kept::Identity), ok}, QString()},
    {"another reason is a new trouble",
     {failed(Kept::Settings), ok, failed(Kept::Settings, u"the folder is read-only"_s)},
     u"Your settings could not be saved: the folder is read-only. Changes made now are kept "
     u"only until Sorvane closes."_s},
    {"a kind saved again leaves the others on show",
     {failed(Kept::Identity), failed(Kept::Settings), saved(Kept::Settings)},
     u"This clock's identity could not be saved: the disk is full."_s},
    {"the text goes once every kind that failed is saved again",
     {failed(Kept::Identity), failed(Kept::Settings), saved(Kept::Settings), saved(Kept::Identity)},
     QString()},
    {"settings saved again end the lost change too",
     {failed(Kept::Settings), ok, failed(Kept::Settings), saved(Kept::Settings),
      failed(Kept::Settings)},
     settingsFull},
    {"a save of a kind that never failed tells nothing", {saved(Kept::Identity)}, QString()},
    {"a failure without a reason still says something",
     {failed(Kept::Identity, u" "_s)},
     u"This clock's identity could not be saved: the reason is not known."_s},
};

} // namespace

// The notice is one shared instance, so each sequence starts from reset, and SCOPED_TRACE names
// the sequence in any failure.
TEST(SaveNotice, EachSequenceOfFailuresAndSavesShowsWhatCannotBeSavedNow)
{
    TempHome home;
    SaveNotice &notice = SaveNotice::shared();
    for (const Sequence &sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        notice.reset();
        play(notice, sequence.steps);
        // Compared as std::string so that gtest can print both texts on a mismatch.
        EXPECT_EQ(notice.text().toStdString(), sequence.shown.toStdString());
    }
}

// changed fires only when the state moves: the repeated failure, the second dismissal and the
// second save each add nothing, so the count goes 1, 2, 3.
TEST(SaveNotice, OnlyWhatChangesIsSignalledAndTheSettingsProblemIsKnownWhileItLasts)
{
    TempHome home;
    SaveNotice &notice = SaveNotice::shared();
    QSignalSpy changes(&notice, &SaveNotice::changed);

    notice.saveFailed(Kept::Settings, u"the disk is full"_s);
    notice.saveFailed(Kept::Settings, u"the disk is full"_s);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(notice.settingsSaved());
    EXPECT_EQ(notice.settingsProblem(), u"the disk is full"_s);

    notice.dismiss();
    notice.dismiss();
    EXPECT_EQ(changes.size(), 2);
    // Dismissing hides the text, but settingsSaved stays false until a save of the settings
    // succeeds.
    EXPECT_FALSE(notice.settingsSaved()) << "put away, not mended";

    notice.saved(Kept::Settings);
    notice.saved(Kept::Settings);
    EXPECT_EQ(changes.size(), 3);
    EXPECT_TRUE(notice.settingsSaved());
    EXPECT_EQ(notice.settingsProblem(), QString());
}

TEST(SaveNotice, AReportFromAnotherThreadReachesTheInterfaceThread)
{
    TempHome home;
    SaveNotice &notice = SaveNotice::shared();
    // saveFailed runs on a worker thread, and the text is then expected to show on this thread,
    // the notice's own.
    QThread *worker = QThread::create(
        [] { SaveNotice::shared().saveFailed(Kept::Identity, u"the disk is full"_s); });
    worker->start();
    // The worker has finished before it is deleted, yet its report may not have reached the
    // notice, hence the wait below.
    worker->wait();
    delete worker;
    // Polled through eventually rather than read at once, since the report comes from another
    // thread.
    ASSERT_TRUE(eventually([&notice] { return !notice.text().isEmpty(); }));
    EXPECT_EQ(notice.text(), u"This clock's identity could not be saved: the disk is full."_s);
}
