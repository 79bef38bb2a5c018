/*
 * Tests the learn-prayer sheet: how a configured link is resolved and handed to the desktop, and
 * how LearnAdhanModel sequences an optional blessings splash, one open attempt, its status text
 * and the close request. FakeUrlOpener records each URL passed to the desktop and can be made to
 * refuse; the model's delays run on a VirtualClock that the tests advance by hand. The fixture
 * turns the splash off, so model-only tests open the link on appear(); splash tests turn it back
 * on. Some tests load the QML view through SheetHarness to check what it shows.
 */
#include "support/SheetHarness.h"
#include "network/BlessingsCache.h"
#include "settings/AppSettings.h"
#include "support/FakeUrlOpener.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"
#include "tools/BlessingsSplashModel.h"
#include "tools/LearnAdhanModel.h"
#include "tools/LearnAdhanVideo.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The exact status text shown after the desktop refuses the link.
const QString failureText = u"Could not open YouTube. Check the Learn Prayer link in Settings."_s;
const QSize sheetSize(720, 480);

class LearnPrayerTest : public ::testing::Test
{
protected:
    LearnPrayerTest() { settings.setShowBlessingsSplash(false); }
    // The destructor body runs before the members are destroyed, so the clock moves on an hour
    // while the opener, settings and home still exist.
    ~LearnPrayerTest() override { clock.advance(1h); }

    void storeBlessings(const QByteArray &json)
    {
        QFile file(BlessingsCache::filePath());
        // A fatal assertion in this helper only returns from the helper; the test itself carries
        // on. Truncate drops any earlier cache content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }
    // A new model for each call, tied to the fixture's settings; the caller owns it.
    std::unique_ptr<LearnAdhanModel> sheetModel()
    {
        auto learn = std::make_unique<LearnAdhanModel>();
        learn->setSettings(&settings);
        return learn;
    }
    QString defaultLink() const { return LearnAdhanVideo::defaultURLString; }

    TempHome home;
    VirtualClock clock;
    FakeUrlOpener opener;
    // The preferred language en-US makes the expected texts English.
    AppSettings settings{AppSettings::HostInfo{.preferredLanguages = {u"en-US"_s}},
                         AppSettings::KeychainIdentity{}};
};

} // namespace

TEST(LearnAdhanVideo, TheLinkIsTheUsersTrimmedWithASchemeOrOurs)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, LearnAdhanVideo::defaultURLString},
        {u""_s, LearnAdhanVideo::defaultURLString},
        {u" \n"_s, LearnAdhanVideo::defaultURLString},
        {u"example.com/v"_s, u"https://example.com/v"_s},
        {u"\t youtu.be/abc \n"_s, u"https://youtu.be/abc"_s},
        {u"http://example.com/v"_s, u"http://example.com/v"_s},
        {u"https://example.com/v"_s, u"https://example.com/v"_s},
        // The test on the scheme is case-sensitive.
        {u"HTTPS://EXAMPLE.COM/V"_s, u"https://HTTPS://EXAMPLE.COM/V"_s},
    };
    for (const auto &[setting, expected] : cases)
        EXPECT_EQ(LearnAdhanVideo::resolvedURLString(setting), expected)
            << setting.value_or(u"(none)"_s).toStdString();
    EXPECT_TRUE(LearnAdhanVideo::defaultURLString.startsWith(u"https://"_s));
}

TEST(LearnAdhanVideo, OnlyAWholeAddressReachesTheDesktopWhichHasTheLastWord)
{
    FakeUrlOpener opener;
    // Free text and an address with no host are rejected before the opener is called.
    EXPECT_FALSE(LearnAdhanVideo::openExternally(u"my favourite video"_s));
    EXPECT_FALSE(LearnAdhanVideo::openExternally(u"https:/example.com"_s)) << "no host";
    EXPECT_TRUE(opener.opened().isEmpty()) << "no address, nothing handed over";

    EXPECT_TRUE(LearnAdhanVideo::openExternally(u"example.com/v?t=30"_s));
    opener.setAccepts(false);
    // No setting resolves to the default link, which is handed over; the result is false because
    // the desktop refused it.
    EXPECT_FALSE(LearnAdhanVideo::openExternally(std::nullopt)) << "the desktop refused";
    ASSERT_EQ(opener.opened().size(), 2);
    EXPECT_EQ(opener.opened()[0], QUrl(u"https://example.com/v?t=30"_s));
    EXPECT_EQ(opener.opened()[1], QUrl(LearnAdhanVideo::defaultURLString));
}

TEST_F(LearnPrayerTest, WithoutTheSplashTheLinkOpensAtOnceAndTheSheetClosesFourTenthsLater)
{
    settings.setLearnAdhanVideoURL(u"example.com/learn"_s);
    auto learn = sheetModel();
    QSignalSpy closed(learn.get(), &LearnAdhanModel::closeRequested);
    learn->appear();
    // With the splash off, appear() opens the link at once and sets the opening status.
    EXPECT_FALSE(learn->showsSplash());
    EXPECT_EQ(opener.opened(), QList<QUrl>{QUrl(u"https://example.com/learn"_s)});
    EXPECT_EQ(learn->statusText(), u"Opening YouTube…"_s);
    EXPECT_EQ(learn->link(), u"https://example.com/learn"_s);
    // The close request comes exactly 400 ms after the open: none at 399 ms, one at 400 ms.
    clock.advance(399ms);
    EXPECT_EQ(closed.count(), 0);
    clock.advance(1ms);
    EXPECT_EQ(closed.count(), 1);
    // After the close, a further appear() or dismiss() neither opens again nor asks to close
    // again.
    learn->appear();
    learn->dismiss();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(opener.opened().size(), 1) << "at most once";
}

TEST_F(LearnPrayerTest, ARefusedLinkLeavesTheMessageAndIsNotTriedAgainInTheSameSheet)
{
    opener.setAccepts(false);
    auto learn = sheetModel();
    QSignalSpy closed(learn.get(), &LearnAdhanModel::closeRequested);
    learn->appear();
    EXPECT_EQ(learn->statusText(), failureText);
    EXPECT_TRUE(learn->failed()) << "the spinner stops";
    // Neither a second appear() nor the end of a splash retries a refused link on the same model.
    learn->appear();
    learn->splashContinued();
    clock.advance(5s);
    EXPECT_EQ(opener.opened().size(), 1) << "no retry";
    EXPECT_EQ(closed.count(), 0) << "the sheet stays open with its message";
    EXPECT_EQ(learn->statusText(), failureText);

    learn->dismiss();
    EXPECT_EQ(closed.count(), 1) << "Done closes it";
    opener.setAccepts(true);
    // The at-most-once rule is per model: a new sheet calls the opener again.
    auto reopened = sheetModel();
    reopened->appear();
    EXPECT_EQ(opener.opened().size(), 2) << "a new sheet tries again";
}

TEST_F(LearnPrayerTest, TheTitleIsTheUsersButtonTitleOrLearnPrayer)
{
    auto learn = sheetModel();
    // The title is read from the setting each time, trimmed; whitespace only falls back to the
    // built-in title.
    settings.setLearnAdhanButtonTitle(u"  Learn Salah \n"_s);
    EXPECT_EQ(learn->title(), u"Learn Salah"_s);
    settings.setLearnAdhanButtonTitle(u" \t"_s);
    EXPECT_EQ(learn->title(), u"Learn Prayer"_s);
}

TEST_F(LearnPrayerTest, AServerSwitchOffSkipsTheSplashAndTheLinkOpensAtOnce)
{
    settings.setShowBlessingsSplash(true);
    // app_enabled false in the cached blessings skips the splash even though the user setting asks
    // for it.
    storeBlessings(R"({"app_enabled":false,"cards":[{"id":"alhamdulillah"},{"id":"mashallah"},
                      {"id":"fi_sabilillah"}]})");
    auto learn = sheetModel();
    learn->appear();
    EXPECT_FALSE(learn->showsSplash());
    EXPECT_EQ(opener.opened().size(), 1);
}

TEST_F(LearnPrayerTest, TheSheetShowsTheBuiltInSplashThenOpensTheLinkOnceAndCloses)
{
    settings.setShowBlessingsSplash(true);
    SheetHarness view(u"LearnAdhanView"_s, sheetSize,
                      {{u"settings"_s, QVariant::fromValue<QObject *>(&settings)}});
    ASSERT_TRUE(view.isShown());
    auto *learn = view.find<LearnAdhanModel>(u"learn"_s);
    ASSERT_NE(learn, nullptr);
    QSignalSpy closed(view.item(), SIGNAL(closeRequested()));
    EXPECT_TRUE(learn->showsSplash());
    auto *splash = view.find<BlessingsSplashModel>(u"splash"_s);
    ASSERT_NE(splash, nullptr) << "the splash covers the sheet";
    EXPECT_EQ(view.find<QObject>(u"sheetTitle"_s)->property("text"), u"Learn Prayer"_s);
    // The fade-in runs on real time, so this waits up to 30 seconds for the splash layer to be
    // fully shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.item()->findChild<QQuickItem *>(u"splashLayer"_s)->opacity() == 1; },
        30'000));
    clock.advance(2200ms);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return splash->revealed() && view.find<QQuickItem>(u"splashArabic"_s)->opacity() == 1;
        },
        30'000));
    view.save(u"learn-prayer-splash.png"_s);
    EXPECT_TRUE(opener.opened().isEmpty());

    // After three 2200 ms steps in all, the last card has passed and the link opens, once.
    clock.advance(2200ms);
    clock.advance(2200ms);
    EXPECT_EQ(opener.opened(), QList<QUrl>{QUrl(LearnAdhanVideo::defaultURLString)})
        << "the link opens once the last card has passed";
    EXPECT_FALSE(learn->showsSplash());
    // The close follows 400 ms after the open, as without the splash; 3 s more bring no second
    // open or close.
    clock.advance(400ms);
    EXPECT_EQ(closed.count(), 1);
    clock.advance(3s);
    EXPECT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(LearnPrayerTest, NothingOpensOnceTheSheetWasDismissedDuringTheSplash)
{
    settings.setShowBlessingsSplash(true);
    SheetHarness view(u"LearnAdhanView"_s, sheetSize,
                      {{u"settings"_s, QVariant::fromValue<QObject *>(&settings)}});
    ASSERT_TRUE(view.isShown());
    QSignalSpy closed(view.item(), SIGNAL(closeRequested()));
    auto *splash = view.find<BlessingsSplashModel>(u"splash"_s);
    ASSERT_NE(splash, nullptr);
    clock.advance(2200ms);
    clock.advance(2200ms);
    // Two 2200 ms steps put the splash on index 2, the last card.
    ASSERT_EQ(splash->index(), 2) << "the last card";
    ASSERT_TRUE(view.click(u"doneButton"_s));
    EXPECT_EQ(closed.count(), 1);
    // Done during the splash cancels the open: the step that would end the last card opens nothing
    // and sends no second close.
    clock.advance(2200ms); // the last card's own step
    EXPECT_TRUE(opener.opened().isEmpty());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(LearnPrayerTest, AFailureStaysOnTheSheetWithTheLinkToCopy)
{
    opener.setAccepts(false);
    settings.setLearnAdhanVideoURL(u"www.youtube.com/watch?v=prayer-steps"_s);
    SheetHarness view(u"LearnAdhanView"_s, sheetSize,
                      {{u"settings"_s, QVariant::fromValue<QObject *>(&settings)}});
    ASSERT_TRUE(view.isShown());
    EXPECT_TRUE(view.isShowing(u"statusText"_s));
    EXPECT_EQ(view.find<QObject>(u"statusText"_s)->property("text"), failureText);
    EXPECT_EQ(view.find<QObject>(u"linkText"_s)->property("text"),
              u"https://www.youtube.com/watch?v=prayer-steps"_s);
    auto *status = view.find<QQuickItem>(u"status"_s);
    // The status block's contents must lie within the sheet's width.
    const QRectF box = status->mapRectToScene(status->childrenRect());
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), sheetSize.width());
    view.save(u"learn-prayer-failed.png"_s);
}
