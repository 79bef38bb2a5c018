/*
 * Checks the settings window model: the order, titles and symbols of its tabs, and which calls
 * make it emit applyRequested, shown, notificationStatusRefreshRequested and closeRequested. Frame
 * builds a model on a chosen first pane and counts each of those signals. The tests then drive it
 * through showing, picking tabs, pressing Done, closing and hiding, and through app events, and
 * compare the counts.
 */
#include "platform/AppEvents.h"
#include "settings_window/SettingsWindowModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The spies are declared after the model, so they connect to a model that is already built. The
// first pane is set in the constructor, before any call a test makes.
struct Frame {
    explicit Frame(SettingsPane initial) { model.setInitialPane(initial); }

    SettingsWindowModel model;
    QSignalSpy applied{&model, &SettingsWindowModel::applyRequested};
    QSignalSpy closed{&model, &SettingsWindowModel::closeRequested};
    QSignalSpy shown{&model, &SettingsWindowModel::shown};
    QSignalSpy statusRefreshes{&model, &SettingsWindowModel::notificationStatusRefreshRequested};
};

} // namespace

TEST(SettingsWindow, SixTabsInTheirOrderWithTitlesAndSymbols)
{
    SettingsWindowModel frame;
    SettingsChoiceList *tabs = frame.tabs();
    // Fatal mode stops the test as soon as the tab list breaks a model rule while rows and roles
    // are read.
    QAbstractItemModelTester tester(tabs, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const std::tuple<QString, QString, SettingsPane> expected[] = {
        {u"General"_s, u"globe"_s, SettingsPane::General},
        {u"Adhan"_s, u"speaker.wave.2.fill"_s, SettingsPane::Adhan},
        {u"Alerts"_s, u"bell.badge.fill"_s, SettingsPane::Alerts},
        {u"Location"_s, u"mappin.and.ellipse"_s, SettingsPane::Location},
        {u"API"_s, u"chevron.left.forwardslash.chevron.right"_s, SettingsPane::Api},
        {u"Account"_s, u"person.crop.circle"_s, SettingsPane::Account},
    };
    ASSERT_EQ(tabs->rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        const auto &[title, symbol, pane] = expected[row];
        const QModelIndex index = tabs->index(row);
        EXPECT_EQ(index.data(SettingsChoiceList::LabelRole).toString(), title);
        EXPECT_EQ(index.data(SettingsChoiceList::SymbolRole).toString(), symbol);
        // ValueRole holds the pane as an int, so the expected enum is cast to compare.
        EXPECT_EQ(index.data(SettingsChoiceList::ValueRole).toInt(), int(pane));
    }
    EXPECT_EQ(frame.title(), u"Settings"_s);
    EXPECT_EQ(frame.doneLabel(), u"Done"_s);
}

TEST(SettingsWindow, OpeningOnLocationReloadsAtOnceAndOnAnyOtherPaneDoesNot)
{
    for (int pane = 0; pane < SettingsPanes::count; ++pane) {
        Frame frame{SettingsPane(pane)};
        EXPECT_EQ(frame.model.selectedPane(), SettingsPane(pane));
        // Showing twice checks that the shown signal and the status read each happen once per
        // window, not once per call.
        frame.model.windowShown();
        frame.model.windowShown();
        // Only a window that opens on Location reloads when it is shown; every other pane leaves
        // applied at 0.
        EXPECT_EQ(frame.applied.count(), pane == int(SettingsPane::Location) ? 1 : 0) << pane;
        EXPECT_EQ(frame.shown.count(), 1) << "once per window";
        EXPECT_EQ(frame.statusRefreshes.count(), 1);
        EXPECT_EQ(frame.closed.count(), 0);
    }
}

TEST(SettingsWindow, EachArrivalOnLocationReloadsAndDoneReloadsOnceMoreAndCloses)
{
    Frame frame(SettingsPane::General);
    frame.model.windowShown();
    frame.model.select(SettingsPane::Location);
    // Picking Location while already on it counts as no new arrival, so applied stays at 1.
    frame.model.select(SettingsPane::Location);
    EXPECT_EQ(frame.applied.count(), 1) << "staying on the tab is no new arrival";
    frame.model.select(SettingsPane::Api);
    // Row 3 is Location in the tab order, so coming back from Api is a second arrival and applied
    // becomes 2.
    frame.model.selectIndex(3);
    EXPECT_EQ(frame.model.selectedPane(), SettingsPane::Location);
    EXPECT_EQ(frame.applied.count(), 2);
    // Rows 6 and -1 are out of range for six tabs, so both calls leave Location selected.
    frame.model.selectIndex(6);
    frame.model.selectIndex(-1);
    EXPECT_EQ(frame.model.selectedPane(), SettingsPane::Location) << "no such tab";

    EXPECT_EQ(frame.closed.count(), 0);
    frame.model.done();
    EXPECT_EQ(frame.applied.count(), 3);
    EXPECT_EQ(frame.closed.count(), 1);
}

TEST(SettingsWindow, APermissionAnswerRefreshesTheStatusOnlyWhileTheWindowIsOnScreen)
{
    Frame frame(SettingsPane::Adhan);
    // The permission event arrives before the window shows, so nothing is refreshed.
    AppEvents::shared().post(AppEvents::notificationAuthChanged);
    EXPECT_EQ(frame.statusRefreshes.count(), 0) << "not yet on screen";
    frame.model.windowShown();
    EXPECT_EQ(frame.statusRefreshes.count(), 1) << "read when the window shows";
    AppEvents::shared().post(AppEvents::notificationAuthChanged);
    // openFresh adds no refresh; only the auth change moves the count from 1 to 2.
    AppEvents::shared().post(AppEvents::openFresh);
    EXPECT_EQ(frame.statusRefreshes.count(), 2);
    frame.model.windowHidden();
    AppEvents::shared().post(AppEvents::notificationAuthChanged);
    EXPECT_EQ(frame.statusRefreshes.count(), 2);
}

TEST(SettingsWindow, ClosingTheWindowAnyWayReloadsAsDoneDoesAndOnlyOnce)
{
    Frame closed(SettingsPane::General);
    closed.model.windowShown();
    // Closing through the title bar reloads once, as Done does, and a second closing adds nothing.
    closed.model.windowClosing();
    EXPECT_EQ(closed.applied.count(), 1) << "closed by its title bar's button";
    closed.model.windowClosing();
    EXPECT_EQ(closed.applied.count(), 1);

    Frame done(SettingsPane::Adhan);
    done.model.windowShown();
    done.model.done();
    // Done has already reloaded, so the closing it causes must not reload again; applied stays at
    // 1.
    done.model.windowClosing(); // the closing Done asked for
    EXPECT_EQ(done.applied.count(), 1);
    EXPECT_EQ(done.closed.count(), 1);
}
