/*
 * Tests alert presentation at three levels. The AlertTicker functions judge urgency, pick a mark,
 * render each alert as one line and join segments into the ticker text. AlertsPanelModel combines
 * a bundle, the settings' units and alerts range, and the adhan player into the state of the bar,
 * the quiet line, the banner and the now-playing block. The QML AlertsPanel is rendered in a
 * PanelStage and checked for visible parts, layout order, a click on its stop button and its
 * ticker's scroll. Because the panel tests share the AdhanPlayer singleton, the fixture stops it
 * after each test.
 */
#include "PanelTestSupport.h"
#include "adhan/AdhanPlayer.h"
#include "face/AlertTicker.h"
#include "face/AlertsPanelModel.h"
#include "face/MarqueeModel.h"
#include "model/Theme.h"
#include "support/FakeSound.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace PanelTest;

namespace {

// An earthquake alert; magnitude, place and distance may each be absent, as the summary cases
// need.
Alert quake(std::optional<double> magnitude, std::optional<QString> place, std::optional<double> km)
{
    return Alert{.type = u"earthquake"_s, .magnitude = magnitude, .place = place, .distanceKm = km};
}

// A weather alert; severity and the emergency flag default to absent, so each case sets only what
// decides its urgency.
Alert weather(std::optional<QString> event, std::optional<QString> headline,
              std::optional<QString> severity = {}, std::optional<bool> emergency = {})
{
    return Alert{.type = u"weather"_s,
                 .event = event,
                 .severity = severity,
                 .headline = headline,
                 .emergency = emergency};
}

// The text placed between ticker segments: a bullet padded with six spaces on each side.
const QString separator = u"      •      "_s;

} // namespace

TEST(AlertTicker, UrgentByFlagOrElseBySeverity)
{
    // A flag that is set decides urgency, even false against Extreme. Without a flag, only the
    // exact words Severe and Extreme are urgent, so lowercase severe is not. The mark follows
    // urgency: red when urgent, orange otherwise.
    const struct {
        std::optional<bool> flag;
        std::optional<QString> severity;
        bool urgent;
        const char *mark;
    } cases[] = {
        {true, std::nullopt, true, "🔴"},
        {true, u"Minor"_s, true, "🔴"},
        {false, u"Extreme"_s, false, "🟠"}, // the flag has the last word
        {false, u"Severe"_s, false, "🟠"},
        {std::nullopt, u"Severe"_s, true, "🔴"},
        {std::nullopt, u"Extreme"_s, true, "🔴"},
        {std::nullopt, u"severe"_s, false, "🟠"}, // exact words only
        {std::nullopt, u"Moderate"_s, false, "🟠"},
        {std::nullopt, std::nullopt, false, "🟠"},
    };
    for (const auto &c : cases) {
        const Alert alert = weather(u"Storm"_s, {}, c.severity, c.flag);
        EXPECT_EQ(AlertTicker::isUrgent(alert), c.urgent)
            << c.flag.value_or(-1) << " " << c.severity.value_or(u"-"_s).toStdString();
        EXPECT_EQ(AlertTicker::mark(alert), QString::fromUtf8(c.mark));
    }
    // An earthquake is marked as one, urgent or not.
    Alert urgentQuake = quake(7.1, {}, {});
    urgentQuake.emergency = true;
    EXPECT_EQ(AlertTicker::mark(urgentQuake), u"\u3030\uFE0F"_s);
    EXPECT_TRUE(AlertTicker::isUrgent(urgentQuake));
}

TEST(AlertTicker, OneLinePerAlert)
{
    ClockBundle bundle = newYork();
    // Magnitudes round to one decimal, 5.34 to M5.3 and 4.65 to M4.7. In imperial, 12.5 km shows
    // as 7.8 mi (12.5 × 0.621 ≈ 7.77). A headline equal to the event, or empty, is dropped. An
    // empty place leaves only the head, and with neither event nor headline the line reads Alert.
    const struct {
        Alert alert;
        bool metric;
        QString summary;
    } cases[] = {
        {quake(5.34, u"20 km N of Town"_s, 12.5), true,
         u"Earthquake M5.3 — 20 km N of Town · 12.5 km away"_s},
        {quake(5.34, u"20 km N of Town"_s, 12.5), false,
         u"Earthquake M5.3 — 20 km N of Town · 7.8 mi away"_s},
        {quake(4.6, {}, {}), true, u"Earthquake M4.6"_s},
        {quake(4.65, {}, 3), true, u"Earthquake M4.7 — 3 km away"_s},
        {quake({}, u"Offshore"_s, {}), true, u"Earthquake — Offshore"_s},
        {quake(3.0, u""_s, {}), true, u"Earthquake M3.0"_s}, // nothing to tell after the head
        {weather(u"Flood Warning"_s, u"Flood Warning"_s), true, u"Flood Warning"_s},
        {weather(u"Flood Warning"_s, u""_s), true, u"Flood Warning"_s},
        {weather(u"Flood Warning"_s, u"Until 6 PM"_s), true, u"Flood Warning — Until 6 PM"_s},
        {weather({}, u"Heat advisory in effect"_s), true, u"Heat advisory in effect"_s},
        {weather({}, {}), true, u"Alert"_s},
        // Outside texts keep to one line.
        {weather(u"Winter Storm\nWarning"_s, u"Heavy snow\r\n tonight"_s), true,
         u"Winter Storm Warning — Heavy snow tonight"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AlertTicker::summary(c.alert, bundle, c.metric), c.summary)
            << c.summary.toStdString();
    }
    // The bundle's own word for "km away".
    bundle.labels.insert(u"km_away"_s, u"km entfernt"_s);
    bundle.labels.insert(u"earthquake"_s, u"Erdbeben"_s);
    EXPECT_EQ(AlertTicker::summary(quake(5.34, {}, 12.5), bundle, true),
              u"Erdbeben M5.3 — 12.5 km entfernt"_s);
}

TEST(AlertTicker, TheTickerKeepsTheBundlesOrderAndDoublesALoneAlert)
{
    ClockBundle bundle = newYork();
    bundle.alerts = {weather(u"Wind Advisory"_s, {}, u"Moderate"_s)};
    // One alert: the ticker text is its segment, the separator, then the same segment again.
    EXPECT_EQ(AlertTicker::text(AlertTicker::segments(bundle.alerts, bundle, true)),
              u"🟠 Wind Advisory"_s + separator + u"🟠 Wind Advisory"_s);

    bundle.alerts = {quake(3.1, {}, {}), weather(u"Wind Advisory"_s, {}),
                     weather(u"Tornado Warning"_s, {}, u"Extreme"_s)};
    // Three alerts give three segments in bundle order, with no doubling; only segments after the
    // first carry afterSeparator.
    const QList<AlertTicker::Segment> segments = AlertTicker::segments(bundle.alerts, bundle, true);
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(AlertTicker::text(segments), u"〰️ Earthquake M3.1"_s + separator
                                               + u"🟠 Wind Advisory"_s + separator
                                               + u"🔴 Tornado Warning"_s)
        << "the urgent alert stays last, where the bundle has it";
    EXPECT_FALSE(segments[0].afterSeparator);
    EXPECT_TRUE(segments[2].afterSeparator);

    // No alerts give no segments and an empty text.
    bundle.alerts.clear();
    EXPECT_TRUE(AlertTicker::segments(bundle.alerts, bundle, true).isEmpty());
    EXPECT_EQ(AlertTicker::text({}), QString());
}

namespace {

class AlertsPanelTest : public ::testing::Test
{
protected:
    // The player is a process-wide singleton, so each test ends with both sounds stopped and
    // pending events processed, leaving the next test a quiet player.
    ~AlertsPanelTest() override
    {
        player.stop();
        player.stopEmergency();
        QCoreApplication::processEvents();
    }

    Rig rig;
    FakeSpeaker speaker;
    FakeAudioFilePlayers recordings;
    FakeAlertSounds sounds;
    // The shared instance; the fixture refers to it but does not own it.
    AdhanPlayer &player = AdhanPlayer::shared();
};

} // namespace

TEST_F(AlertsPanelTest, TheBarTellsCountAndUrgency)
{
    AlertsPanelModel alerts;
    // QAbstractItemModelTester checks the segment model's signals and rows for consistency through
    // every change below.
    QAbstractItemModelTester tester(alerts.segments());
    ClockBundle bundle = newYork();
    bundle.alerts.clear();
    alerts.setBundle(BundleRef(bundle));
    EXPECT_FALSE(alerts.hasAlerts());
    EXPECT_EQ(alerts.noAlertsText(), u"No active alerts"_s);
    EXPECT_EQ(alerts.title(), u"Alerts"_s);

    // Extreme severity but a flag of false: not urgent, so the calm symbol and colour apply.
    bundle.alerts = {weather(u"Wind Advisory"_s, {}, u"Extreme"_s, false)};
    alerts.setBundle(BundleRef(bundle));
    EXPECT_TRUE(alerts.hasAlerts());
    EXPECT_FALSE(alerts.urgent());
    EXPECT_EQ(alerts.alertSymbol(), u"bell.badge.fill"_s);
    EXPECT_EQ(alerts.accentColor(), AlertTicker::calmColour());
    EXPECT_EQ(alerts.countText(), u"1"_s);
    // The lone alert appears as two rows, the second after the separator.
    EXPECT_EQ(texts(alerts.segments(), "summary"), (QStringList{"Wind Advisory", "Wind Advisory"}));
    EXPECT_EQ(texts(alerts.segments(), "separator"), (QStringList{"", separator}));

    bundle.alerts.append(weather(u"Flood Watch"_s, {}, u"Severe"_s));
    alerts.setBundle(BundleRef(bundle));
    EXPECT_TRUE(alerts.urgent());
    EXPECT_EQ(alerts.alertSymbol(), u"exclamationmark.triangle.fill"_s);
    EXPECT_EQ(alerts.accentColor(), AlertTicker::urgentColour());
    QColor badge = AlertTicker::urgentColour();
    // The expected badge is the urgent colour at a quarter opacity.
    badge.setAlphaF(0.25f);
    EXPECT_EQ(alerts.badgeColor(), badge);
    EXPECT_EQ(alerts.countText(), u"2"_s);
    // The flagged-false Extreme alert keeps the orange mark; the unflagged Severe one gets red.
    EXPECT_EQ(texts(alerts.segments(), "mark"), (QStringList{"🟠", "🔴"}));

    // Distances follow the unit setting at once.
    bundle.alerts = {quake(5.34, u"20 km N of Town"_s, 12.5)};
    alerts.setBundle(BundleRef(bundle));
    // Once the model has the settings, changing the units mode rewrites the ticker without a new
    // bundle.
    alerts.setSettings(rig.settings.get());
    EXPECT_TRUE(alerts.tickerText().contains(u"12.5 km away"_s));
    rig.settings->setUnitsMode(u"imperial"_s);
    EXPECT_TRUE(alerts.tickerText().contains(u"7.8 mi away"_s));
}

TEST_F(AlertsPanelTest, NoActiveAlertsOnlyForTheRangeInForceAskedAndFoundQuiet)
{
    // Each case gives the bundle's alerts range, whether the alerts source answered, and the range
    // typed in the settings. Only a matching range answered true reads No active alerts, and the
    // typed State is taken as the province range. A false answer reads as not checked; any other
    // mismatch reads as still checking.
    const struct {
        const char *name;
        std::optional<QString> bundleScope;
        std::optional<bool> answered;
        QString setting;
        QString text;
    } cases[] = {
        {"asked for the range in force, none came", u"province"_s, true, u"province"_s,
         u"No active alerts"_s},
        {"the setting as typed names the same range", u"province"_s, true, u" State "_s,
         u"No active alerts"_s},
        {"a bundle of another range, its answer to come", u"city"_s, true, u"province"_s,
         u"Checking alerts\u2026"_s},
        {"a bundle that does not say its range", std::nullopt, std::nullopt, u"city"_s,
         u"Checking alerts\u2026"_s},
        {"the services did not answer", u"province"_s, false, u"province"_s,
         u"Alerts could not be checked"_s},
    };
    AlertsPanelModel alerts;
    alerts.setSettings(rig.settings.get());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClockBundle bundle = newYork();
        bundle.alerts.clear();
        bundle.alertsScope = c.bundleScope;
        // answered stays absent unless the case gives a value.
        bundle.answered = c.answered ? std::optional(SourceAnswers{.alerts = c.answered})
                                     : std::nullopt;
        rig.settings->setAlertsScope(c.setting);
        alerts.setBundle(BundleRef(bundle));
        EXPECT_EQ(alerts.noAlertsText(), c.text);
        EXPECT_EQ(alerts.quietColor(), c.text == u"No active alerts"_s ? Theme::green()
                                                                        : Theme::textMuted())
            << "green only where the range was found quiet";
    }

    // A new range in the settings speaks at once against the bundle shown.
    ClockBundle cityBundle = newYork();
    cityBundle.alerts.clear();
    rig.settings->setAlertsScope(u"city"_s);
    alerts.setBundle(BundleRef(cityBundle));
    EXPECT_EQ(alerts.noAlertsText(), u"No active alerts"_s);
    // The setting change alone must emit contentChanged and turn the text to checking, with no new
    // bundle.
    QSignalSpy changed(&alerts, &AlertsPanelModel::contentChanged);
    rig.settings->setAlertsScope(u"province"_s);
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(alerts.noAlertsText(), u"Checking alerts\u2026"_s);
}

// The New York bundle holds three alerts gathered for the city. Under
// another range they are not that range's: neither the bar, its count and
// its ticker nor the quiet line presents them as such until a load asks.
TEST_F(AlertsPanelTest, AlertsOfAnotherRangeAreNotShownAsTheRangeInForces)
{
    const ClockBundle city = newYork();
    ASSERT_EQ(city.alertsScope, u"city"_s);
    ASSERT_EQ(city.alerts.size(), 3);
    // The same alerts with no range stated.
    ClockBundle unsaid = city;
    unsaid.alertsScope.reset();
    const struct {
        const char *name;
        ClockBundle bundle;
        QString setting;
        bool shown;
    } cases[] = {
        {"the range they were gathered for", city, u"city"_s, true},
        {"a wider range", city, u"province"_s, false},
        {"the widest range", city, u"continent"_s, false},
        {"a bundle that does not say their range", unsaid, u"city"_s, false},
    };
    AlertsPanelModel alerts;
    QAbstractItemModelTester tester(alerts.segments());
    alerts.setSettings(rig.settings.get());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rig.settings->setAlertsScope(c.setting);
        alerts.setBundle(BundleRef(c.bundle));
        EXPECT_EQ(alerts.hasAlerts(), c.shown);
        // All three count only under their own range. Otherwise the count reads 0, the segment
        // model is empty and so is the ticker text.
        EXPECT_EQ(alerts.countText(), c.shown ? u"3"_s : u"0"_s);
        EXPECT_EQ(alerts.segments()->rowCount(), c.shown ? 3 : 0);
        EXPECT_EQ(alerts.tickerText().isEmpty(), !c.shown);
        EXPECT_EQ(alerts.urgent(), c.shown) << "one of the three is urgent";
        if (!c.shown) {
            EXPECT_EQ(alerts.noAlertsText(), u"Checking alerts\u2026"_s);
            EXPECT_EQ(alerts.quietColor(), Theme::textMuted());
        }
    }

    // On the face: the quiet line says the new range is being checked, and
    // the bar and its ticker come back when the range is the alerts' again.
    PanelStage stage("AlertsPanel {}", 1252, 400);
    ASSERT_TRUE(stage.ok());
    stage.set("settings", QVariant::fromValue(rig.settings.get()));
    stage.set("bundle", handed(city));
    rig.settings->setAlertsScope(u"province"_s);
    stage.shoot(u"alerts-panel-another-range@2x.png"_s);
    EXPECT_FALSE(stage.find("alertsBar")->isVisible());
    ASSERT_TRUE(stage.find("quietLine")->isVisible());
    // The panel's own model, read back through its model property, gives the checking text.
    EXPECT_EQ(stage.item()->property("model").value<AlertsPanelModel *>()->noAlertsText(),
              u"Checking alerts\u2026"_s);
    rig.settings->setAlertsScope(u"city"_s);
    stage.shoot(u"alerts-panel-range-in-force@2x.png"_s);
    EXPECT_TRUE(stage.find("alertsBar")->isVisible());
    EXPECT_FALSE(stage.find("quietLine")->isVisible());
}

TEST_F(AlertsPanelTest, TheBannerAndTheAdhanComeAndGoWithThePlayer)
{
    AlertsPanelModel alerts;
    // The model reads its banner and now-playing state from this player.
    alerts.setPlayer(&player);
    EXPECT_FALSE(alerts.showEmergency());
    EXPECT_FALSE(alerts.showNowPlaying());

    QSignalSpy changed(&alerts, &AlertsPanelModel::playerChanged);
    // Starting an emergency on the player shows the banner in the model and emits playerChanged.
    player.playEmergency(u"Tornado Warning"_s, QString(), false);
    EXPECT_TRUE(alerts.showEmergency());
    EXPECT_EQ(alerts.emergencyTitle(), u"Tornado Warning"_s);
    EXPECT_FALSE(alerts.showEmergencyBody()) << "an empty body leaves only the title";
    EXPECT_GE(changed.count(), 1);

    // An adhan starts, so the now-playing block shows its title and text.
    player.play(u"regular"_s, u"Adhan"_s, u"Allahu Akbar"_s, u"Asr"_s, {}, {}, 0, false, {}, {},
                {});
    EXPECT_TRUE(alerts.showNowPlaying());
    EXPECT_EQ(alerts.activeTitle(), u"Adhan"_s);
    EXPECT_EQ(alerts.activeText(), u"Allahu Akbar"_s);
    EXPECT_TRUE(alerts.blessingLine().startsWith(u"\u200Eفي سبيل الله · "_s))
        << "set left to right in a left-to-right bundle";
    EXPECT_TRUE(alerts.blessingLine().endsWith(u"May Allah reward the author"_s));

    // Stopping through the model ends the player's emergency; the adhan is stopped on the player
    // directly.
    alerts.stopEmergency();
    EXPECT_FALSE(player.emergencyRinging());
    EXPECT_FALSE(alerts.showEmergency());
    player.stop();
    EXPECT_FALSE(alerts.showNowPlaying());
}

TEST_F(AlertsPanelTest, RendersAndStopsFromTheBanner)
{
    // Each case pairs a bundle with a panel width, 1252 wide or 378 narrow, and says whether an
    // emergency and an adhan play; its name also names the screenshot.
    const struct {
        const char *name;
        ClockBundle bundle;
        qreal width;
        bool ringing;
    } cases[] = {
        {"alerts-panel-wide", newYork(), 1252, false},
        {"alerts-panel-narrow", newYork(), 378, false},
        {"alerts-panel-quiet-wide-ar", makkah(), 1252, false},
        {"alerts-panel-quiet-narrow-ar", makkah(), 378, false},
        {"alerts-panel-ringing-wide", newYork(), 1252, true},
        {"alerts-panel-ringing-narrow", newYork(), 378, true},
    };
    for (const auto &c : cases) {
        // Both sounds start before the stage is built, so the panel opens with them playing.
        if (c.ringing) {
            player.playEmergency(u"Tornado Warning"_s,
                                 u"Take shelter now in a basement or an interior room on the "
                                 u"lowest floor of a sturdy building."_s,
                                 false);
            player.play(u"regular"_s, u"Adhan"_s,
                        u"Allahu Akbar, Allahu Akbar\nAshhadu an la ilaha illa Allah"_s, u"Asr"_s,
                        {}, {}, 0, false, {}, {}, {});
        }
        PanelStage stage("AlertsPanel {}", c.width, 400);
        ASSERT_TRUE(stage.ok());
        stage.set("bundle", handed(c.bundle));
        stage.set("settings", QVariant::fromValue(rig.settings.get()));
        stage.shoot(QString::fromLatin1(c.name) + u"@2x.png"_s);
        EXPECT_EQ(stage.find("emergencyBanner")->isVisible(), c.ringing) << c.name;
        EXPECT_EQ(stage.find("nowPlaying")->isVisible(), c.ringing) << c.name;
        EXPECT_EQ(stage.find("alertsBar")->isVisible(), !c.bundle.alerts.isEmpty()) << c.name;
        EXPECT_EQ(stage.find("quietLine")->isVisible(), c.bundle.alerts.isEmpty()) << c.name;
        if (c.ringing) {
            // Banner first, then the adhan, then the bar.
            QQuickItem *panel = stage.item();
            EXPECT_LT(rectIn(stage.find("emergencyBanner"), panel).bottom(),
                      rectIn(stage.find("nowPlaying"), panel).top());
            EXPECT_LT(rectIn(stage.find("nowPlaying"), panel).bottom(),
                      rectIn(stage.find("alertsBar"), panel).top());
            QQuickItem *stop = stage.find("stopButton");
            ASSERT_NE(stop, nullptr);
            // The stop button's centre in scene coordinates, where QTest sends the click to the
            // window.
            const QPointF centre = stop->mapToScene(QPointF(stop->width() / 2, stop->height() / 2));
            QTest::mouseClick(panel->window(), Qt::LeftButton, {}, centre.toPoint());
            EXPECT_FALSE(player.emergencyRinging());
            // Waits for the banner to hide, up to 30 seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !stage.find("emergencyBanner")->isVisible(); },
                                        30'000));
            // The adhan is stopped here so the next case starts without it.
            player.stop();
        }
    }
}

TEST_F(AlertsPanelTest, ANewTickerTextStartsTheTickerOver)
{
    PanelStage stage("AlertsPanel {}", 1252, 200);
    ASSERT_TRUE(stage.ok());
    stage.set("bundle", handed(newYork()));
    stage.shoot(u"alerts-panel-ticker@2x.png"_s);
    // The scroll model is sought directly under the panel and, failing that, under each item named
    // ticker.
    auto *scroll = stage.item()->findChild<MarqueeModel *>(u"tickerScroll"_s);
    if (!scroll) {
        for (QQuickItem *ticker : findAll(stage.item(), "ticker"))
            scroll = ticker->findChild<MarqueeModel *>(u"tickerScroll"_s);
    }
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->scrolls()) << "always, even when it would fit";
    // Two seconds of clock time at 55 points a second: 2 × 55 = 110.
    rig.clock.advance(2s);
    scroll->step();
    EXPECT_NEAR(scroll->offset(), 110, 1e-6) << "55 points a second";

    ClockBundle other = newYork();
    // One alert fewer changes the ticker text, which must reset the offset to 0 before any step.
    other.alerts.removeLast();
    stage.set("bundle", handed(other));
    EXPECT_NEAR(scroll->offset(), 0, 1e-6);
    rig.clock.advance(1s);
    scroll->step();
    // One more second from 0 gives 55.
    EXPECT_NEAR(scroll->offset(), 55, 1e-6);

    // The same alerts again: the ticker runs on.
    stage.set("bundle", handed(other));
    // No time has passed and the text is unchanged, so the offset stays at 55 rather than
    // restarting.
    scroll->step();
    EXPECT_NEAR(scroll->offset(), 55, 1e-6);
}
