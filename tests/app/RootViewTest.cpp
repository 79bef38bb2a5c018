// The window's content as the root controller drives it: the consent card,
// the loading view, the clock face, the ringing overlay and the settings
// window.

#include "RootFixture.h"

#include "app/RootViewModel.h"
#include "model/Theme.h"
#include "platform/AppEvents.h"
#include "platform/Preferences.h"
#include "platform/SaveNotice.h"
#include "settings_window/AlertsPaneModel.h"
#include "support/FullDisk.h"
#include "support/OffscreenRender.h"
#include "support/Pixels.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The main window as the application opens it, over the fixture's controller.
class RootViewTest : public RootTest
{
protected:
    bool open(QSize size = {1280, 860})
    {
        window = OffscreenRender::loadWindow(
            qml, u"Main.qml"_s,
            {{u"controller"_s, QVariant::fromValue(&controller)},
             {u"width"_s, size.width()},
             {u"height"_s, size.height()}});
        return window != nullptr;
    }

    // The clock as a user who agreed to the terms finds it: the window open
    // and the first load at the last place known (New York) settled.
    bool openAtTheLastPlace()
    {
        acceptTerms();
        settings->setLastKnownLat(nyLat);
        settings->setLastKnownLon(nyLon);
        return open() && settle();
    }

    QQuickItem *item(const QString &name) const
    {
        return OffscreenRender::findItem(window->contentItem(), name);
    }
    // What a layer shows; nothing while it is not built.
    QQuickItem *layer(const QString &name) const
    {
        QQuickItem *loader = item(name);
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    QQuickWindow *settingsWindow() const
    {
        QQuickItem *loader = item(u"settingsLayer"_s);
        return loader ? loader->property("item").value<QQuickWindow *>() : nullptr;
    }
    int settingsPaneShown() const
    {
        QObject *frame = settingsWindow()->property("frame").value<QObject *>();
        return frame ? frame->property("selectedIndex").toInt() : -1;
    }
    bool mirrored(QQuickItem *target) const
    {
        QQmlExpression expression(qmlContext(target), target, u"LayoutMirroring.enabled"_s);
        return expression.evaluate().toBool();
    }
    void click(QQuickItem *target)
    {
        const QPointF centre
            = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
    // The settings window goes, as it does in the running clock once the
    // event loop comes round.
    void closeSettings()
    {
        controller.setShowSettings(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void ring()
    {
        AdhanPlayer::shared().play(u"regular"_s, u"Adhan"_s, u"Allahu Akbar"_s, u"Dhuhr"_s, {},
                                   {}, 0, false, {}, {}, {});
    }
    static BundleRef bundle(bool rtl = false)
    {
        ClockBundle made = bundleAt(-4, u"2026-03-14"_s, {});
        made.rtl = rtl;
        return BundleRef(made);
    }

    QQmlApplicationEngine qml;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(RootViewTest, TheConsentCardComesFirstAndTheClockStartsBehindIt)
{
    ASSERT_TRUE(open());
    EXPECT_TRUE(engine.isTicking()) << "the window's showing starts the tick";
    EXPECT_EQ(notices.configured, 1);
    EXPECT_EQ(notices.authorizationRequests, 1);

    ASSERT_NE(layer(u"consentLayer"_s), nullptr);
    EXPECT_EQ(layer(u"loadingLayer"_s), nullptr);
    EXPECT_EQ(layer(u"faceLayer"_s), nullptr);
    EXPECT_EQ(layer(u"ringLayer"_s), nullptr);
    EXPECT_EQ(settingsWindow(), nullptr);
    OffscreenRender::save(OffscreenRender::grab(window), u"root-consent.png"_s);

    // The first start knows no place: once the terms are accepted the
    // loading view says so and the settings window opens on Location.
    click(item(u"agreeButton"_s));
    EXPECT_TRUE(settings->acceptedPrivacy());
    EXPECT_EQ(layer(u"consentLayer"_s), nullptr) << "replaced at once";
    ASSERT_NE(layer(u"loadingLayer"_s), nullptr);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(eventually([this] { return settingsWindow() != nullptr; }));
    QQuickWindow *sheet = settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(settingsPaneShown(), int(SettingsPane::Location));
    EXPECT_EQ(sheet->transientParent(), window);
    QQuickItem *error = item(u"loadingError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->property("text").toString(), RootController::noPlaceText);
    OffscreenRender::save(OffscreenRender::grab(window), u"root-loading.png"_s);

    // Closing the window is the controller's "no settings".
    sheet->close();
    EXPECT_FALSE(controller.showSettings());
    EXPECT_EQ(controller.settingsPane(), SettingsPane::General);
    ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));
}

TEST_F(RootViewTest, ABundleBringsTheFaceAndTheGearOpensTheSettings)
{
    acceptTerms();
    ASSERT_TRUE(open());
    ASSERT_TRUE(settle());
    engine.setBundle(bundle());
    ASSERT_NE(layer(u"faceLayer"_s), nullptr);
    EXPECT_EQ(layer(u"loadingLayer"_s), nullptr);
    EXPECT_EQ(layer(u"consentLayer"_s), nullptr);
    OffscreenRender::save(OffscreenRender::grab(window), u"root-face.png"_s);

    closeSettings();
    ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));
    QMetaObject::invokeMethod(layer(u"faceLayer"_s), "settingsRequested");
    EXPECT_TRUE(controller.showSettings());
    ASSERT_NE(settingsWindow(), nullptr);
    EXPECT_EQ(settingsPaneShown(), int(SettingsPane::General));
    EXPECT_EQ(settingsWindow()->property("methods").toList().size(), 7);
    EXPECT_EQ(settingsWindow()->property("biasCity"), u"New York"_s);
}

TEST_F(RootViewTest, TheNotificationSettingsRequestOpensAlertsOnceAndTheGearThenGeneral)
{
    acceptTerms();
    engine.setBundle(bundle());
    ASSERT_TRUE(open());
    ASSERT_TRUE(settle());
    closeSettings();
    ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));

    AppEvents::shared().post(AppEvents::openNotificationSettings);
    ASSERT_TRUE(eventually([this] { return settingsWindow() != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow()));
    EXPECT_EQ(settingsPaneShown(), int(SettingsPane::Alerts));

    settingsWindow()->close();
    ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));
    QMetaObject::invokeMethod(layer(u"faceLayer"_s), "settingsRequested");
    ASSERT_NE(settingsWindow(), nullptr);
    EXPECT_EQ(settingsPaneShown(), int(SettingsPane::General));
}

TEST_F(RootViewTest, AnAdhanRingsOverTheFaceAndFadesAway)
{
    acceptTerms();
    ASSERT_TRUE(open());
    ASSERT_TRUE(settle());
    closeSettings();

    ring();
    QCoreApplication::processEvents();
    EXPECT_EQ(layer(u"ringLayer"_s), nullptr) << "nothing rings over the loading view";
    AdhanPlayer::shared().stop();

    engine.setBundle(bundle());
    ring();
    QQuickItem *overlay = layer(u"ringLayer"_s);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(item(u"ringLayer"_s)->z(), 10);
    ASSERT_TRUE(eventually([this] { return item(u"ringLayer"_s)->opacity() == 1; }));
    auto *view = item(u"rootView"_s)->property("view").value<RootViewModel *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(overlay->property("labels").toMap(), view->labels());
    EXPECT_EQ(view->labels().value(u"dhuhr"_s), u"Dhuhr"_s) << "the bundle's own labels";
    const QImage shot = OffscreenRender::grab(window);
    OffscreenRender::save(shot, u"root-ringing.png"_s);
    EXPECT_FALSE(Pixels::near(shot.pixelColor(4, shot.height() - 4), Theme::bg()))
        << "the overlay's own background covers the face";

    AdhanPlayer::shared().stop();
    EXPECT_FALSE(view->showsRing());
    ASSERT_TRUE(eventually([this] { return layer(u"ringLayer"_s) == nullptr; }))
        << "dropped once faded out";
    EXPECT_NE(layer(u"faceLayer"_s), nullptr);
}

TEST_F(RootViewTest, ARightToLeftBundleMirrorsTheFaceOnly)
{
    acceptTerms();
    ASSERT_TRUE(open());
    ASSERT_TRUE(settle());
    closeSettings();
    ASSERT_NE(layer(u"loadingLayer"_s), nullptr);
    EXPECT_FALSE(mirrored(layer(u"loadingLayer"_s))) << "the loading view keeps the system's";

    engine.setBundle(bundle(true));
    ASSERT_NE(layer(u"faceLayer"_s), nullptr);
    EXPECT_TRUE(mirrored(layer(u"faceLayer"_s)));

    engine.setBundle(bundle(false));
    EXPECT_FALSE(mirrored(layer(u"faceLayer"_s)));
}

TEST_F(RootViewTest, TryAgainReloadsTheClock)
{
    ASSERT_TRUE(openAtTheLastPlace());
    closeSettings();
    // The load failed and left a reason.
    engine.setBundle(BundleRef());
    engine.setErrorText(u"No network."_s);
    ASSERT_NE(layer(u"loadingLayer"_s), nullptr);
    OffscreenRender::grab(window); // lays the view out
    QQuickItem *button = item(u"retryButton"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    QSignalSpy retried(layer(u"loadingLayer"_s), SIGNAL(retry()));
    click(button);
    EXPECT_EQ(retried.count(), 1);
    ASSERT_TRUE(eventually([this] { return controller.showsFace(); }));
    EXPECT_NE(layer(u"faceLayer"_s), nullptr);
    EXPECT_TRUE(controller.statusText().isEmpty());
}

TEST_F(RootViewTest, WithNoPlaceTheLoadingViewLeadsToTheLocationSettings)
{
    // A new user, offline, who closed the settings without choosing a place.
    acceptTerms();
    ASSERT_TRUE(open());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(eventually([this] { return settingsWindow() != nullptr; }));
    settingsWindow()->close();
    ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));
    ASSERT_TRUE(settle());

    ASSERT_NE(layer(u"loadingLayer"_s), nullptr);
    const QImage shot = OffscreenRender::grab(window);
    OffscreenRender::save(shot, u"root-no-place.png"_s);
    QQuickItem *error = item(u"loadingError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->property("text").toString(), RootController::noPlaceText);
    EXPECT_FALSE(error->property("truncated").toBool());
    QQuickItem *retry = item(u"retryButton"_s);
    QQuickItem *open = item(u"settingsButton"_s);
    ASSERT_NE(retry, nullptr);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isVisible());
    const QRectF retryBox = retry->mapRectToScene(retry->boundingRect());
    const QRectF openBox = open->mapRectToScene(open->boundingRect());
    EXPECT_DOUBLE_EQ(retryBox.center().y(), openBox.center().y()) << "side by side";
    EXPECT_FALSE(retryBox.intersects(openBox));

    click(open);
    ASSERT_TRUE(eventually([this] { return settingsWindow() != nullptr; }));
    EXPECT_EQ(settingsPaneShown(), int(SettingsPane::Location));
    settingsWindow()->close();
    ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));
    ASSERT_TRUE(settle());

    // "Try again", with nothing to try, shows the same way.
    OffscreenRender::grab(window);
    click(item(u"retryButton"_s));
    ASSERT_TRUE(eventually([this] { return settingsWindow() != nullptr; }));
    EXPECT_EQ(settingsPaneShown(), int(SettingsPane::Location));
}

TEST_F(RootViewTest, ClosingTheSettingsWithItsOwnButtonAppliesAsDoneDoes)
{
    ASSERT_TRUE(openAtTheLastPlace());
    ASSERT_TRUE(controller.showsFace());
    ASSERT_EQ(engine.bundle()->method->key, u"ISNA"_s);

    QMetaObject::invokeMethod(layer(u"faceLayer"_s), "settingsRequested");
    ASSERT_TRUE(eventually([this] { return settingsWindow() != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow()));
    // The General pane's method picker writes the setting at once.
    settings->setMethod(u"Makkah"_s);
    // The title bar's close button, not Done.
    settingsWindow()->close();
    ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));
    ASSERT_TRUE(eventually([this] { return engine.bundle()->method->key == u"Makkah"_s; }))
        << "reloaded with the new method at once, not at the next refresh";
    ASSERT_TRUE(settle());
    EXPECT_EQ(notices.reschedules.last().bundle.method->key, u"Makkah"_s)
        << "the adhan times follow";
}

// However the settings window is put away, trying every alert range in it
// costs the one load its closing starts, and that load asks for the range
// chosen last.
TEST_F(RootViewTest, TryingEveryAlertRangeAndPuttingTheWindowAwayLoadsOnce)
{
    ASSERT_TRUE(openAtTheLastPlace());
    ASSERT_TRUE(controller.showsFace());

    // Each way ends on a range of its own, so that each load shows which
    // range it asked for.
    const struct {
        const char *name;
        int last;
        std::function<void(QQuickWindow *)> putAway;
    } ways[] = {
        {"Done", 2,
         [](QQuickWindow *sheet) {
             QQuickItem *done = OffscreenRender::findItem(sheet->contentItem(), u"doneButton"_s);
             ASSERT_NE(done, nullptr);
             const QPointF centre
                 = done->mapToScene(QPointF(done->width() / 2, done->height() / 2));
             QTest::mouseClick(sheet, Qt::LeftButton, {}, centre.toPoint());
         }},
        {"its title bar's button", 4, [](QQuickWindow *sheet) { sheet->close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        QMetaObject::invokeMethod(layer(u"faceLayer"_s), "settingsRequested");
        ASSERT_TRUE(eventually([this] { return settingsWindow() != nullptr; }));
        QQuickWindow *sheet = settingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QObject *frame = sheet->property("frame").value<QObject *>();
        ASSERT_TRUE(
            QMetaObject::invokeMethod(frame, "selectIndex", Q_ARG(int, int(SettingsPane::Alerts))));
        auto *alerts = sheet->findChild<AlertsPaneModel *>(u"alertsModel"_s);
        ASSERT_NE(alerts, nullptr);
        ASSERT_TRUE(settle());
        const qsizetype loads = forecasts();

        // The five ranges in turn, ending on the way's own.
        const int rows = alerts->range()->choices()->count();
        ASSERT_EQ(rows, 5);
        for (int row = 1; row <= rows; ++row) {
            alerts->range()->choose((way.last + row) % rows);
            ASSERT_TRUE(settle());
        }
        const QString chosen = settings->alertsScope();
        EXPECT_EQ(forecasts(), loads) << "nothing loads while the window is open";
        ASSERT_NE(engine.bundle()->alertsScope, chosen) << "the face shows another range till then";

        way.putAway(sheet);
        ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));
        ASSERT_TRUE(settle());
        EXPECT_EQ(forecasts(), loads + 1) << "one load, not one for each way of saying close";
        EXPECT_EQ(engine.bundle()->alertsScope, chosen);
    }
}

TEST_F(RootViewTest, ASettingThatCannotBeSavedIsToldOverTheFaceAheadOfWhatFailedFirst)
{
    acceptTerms();
    ASSERT_TRUE(open());
    ASSERT_TRUE(settle());
    // With no place known the settings window opens over the face, and as a
    // modal window it would take the click on the notice.
    closeSettings();
    ASSERT_TRUE(eventually([this] { return settingsWindow() == nullptr; }));
    engine.setBundle(bundle());
    QQuickItem *notice = item(u"saveNotice"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    const auto shown = [&] {
        // The writer's report reaches the notice on its own thread.
        QCoreApplication::sendPostedEvents(&SaveNotice::shared());
        return notice->isVisible()
                   ? item(u"saveNoticeText"_s)->property("text").toString().toStdString()
                   : std::string();
    };

    // The schedule could not be saved first; its notice is on show.
    SaveNotice::shared().saveFailed(SaveNotice::Kept::NotificationSchedule, u"File too large"_s);
    // The disk fills up, and stays full until the user has changed
    // something after OK: the settings file can no longer be written. (With
    // room again, any save that works would save the settings too.)
    std::optional<FullDisk> disk(std::in_place, 64);
    settings->setMethod(u"Karachi"_s);
    settings->setAsr(2);
    Preferences::standard().sync();
    EXPECT_EQ(shown(), "Your settings and the prayer notification schedule could not be saved: "
                       "File too large. Changes made now are kept only until Sorvane closes. "
                       "Notifications may not come after Sorvane restarts.");
    const QRectF box = notice->mapRectToScene(notice->boundingRect());
    EXPECT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(box));
    EXPECT_GT(notice->z(), item(u"faceLayer"_s)->z()) << "over the face";
    // Saved once there is room for the picture.
    const QImage told = OffscreenRender::grab(window);

    click(item(u"saveNoticeDismiss"_s));
    EXPECT_EQ(shown(), "");
    settings->setUse24HourClock(!settings->use24HourClock());
    Preferences::standard().sync();
    EXPECT_EQ(shown(), "The latest change to your settings and the prayer notification schedule "
                       "could not be saved: File too large. That change is kept only until "
                       "Sorvane closes. Notifications may not come after Sorvane restarts.")
        << "a change made after OK is told";
    EXPECT_EQ(settings->method(), u"Karachi"_s) << "the clock goes on with what was set";
    disk.reset();
    OffscreenRender::save(told, u"root-save-notice.png"_s);

    // Room again: the bar goes once both are saved again.
    settings->setAsr(1);
    Preferences::standard().sync();
    SaveNotice::shared().saved(SaveNotice::Kept::NotificationSchedule);
    EXPECT_EQ(shown(), "");
}
