/*
 * Tests the face's frame: the header's city and gear, the footer's status pills, the source and
 * credit lines, and the clock identifier. FaceFrame's static helpers are checked directly. They
 * upper-case the city, trim the learn button title and fall back to the bundle's label when it is
 * blank. Each pill reads OK only when its service answered and, for alerts, when the bundle's
 * alerts scope matches the range in force. FaceFrameModel joins a bundle with AppSettings, so
 * changing either one updates the text and pills it shows, and it only reads the clock identifier,
 * never writing the keychain. The QML tests click the gear, compare left-to-right and
 * right-to-left layouts, and check that compact footer pills wrap onto two rows.
 */
#include "face/FaceFrame.h"
#include "PanelTestSupport.h"
#include "face/FaceFrameModel.h"
#include "model/Theme.h"
#include "platform/KeychainStore.h"
#include "support/FakePositionSource.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PanelTest;
using Authorization = PositionSource::Authorization;

TEST(FaceFrame, TheCityAndTheLearnButtonsTitle)
{
    ClockBundle bundle = makkah();
    bundle.location.city = u"Makkah"_s;
    // A missing city shows as an em dash, not an empty string.
    EXPECT_EQ(FaceFrame::cityText(bundle), u"MAKKAH"_s);
    bundle.location.city.reset();
    EXPECT_EQ(FaceFrame::cityText(bundle), u"—"_s);

    const ClockBundle english = newYork();
    const struct {
        QString setting;
        QString title;
    } titles[] = {
        {u"Learn Prayer"_s, u"Learn Prayer"_s},
        {u"  Watch and learn \n"_s, u"Watch and learn"_s},
        {u"   "_s, u"Learn Prayer"_s},
        {u"\n\t"_s, u"Learn Prayer"_s},
        {u""_s, u"Learn Prayer"_s},
    };
    for (const auto &t : titles)
        EXPECT_EQ(FaceFrame::learnTitle(t.setting, english), t.title);
    // A blank setting falls back to the bundle's own label, Arabic for Makkah, not to a fixed
    // English title.
    EXPECT_EQ(FaceFrame::learnTitle(u" "_s, makkah()), u"تعلّم الصلاة"_s) << "the bundle's label";
}

namespace {

// The fixtures' alerts were gathered for the city, the range in force.
const QString city = u"city"_s;

// The sun answer defaults to true and the range in force to "city", matching the fixtures' alerts.
QStringList pillTexts(const ClockBundle &bundle, bool sunAnswered = true)
{
    QStringList list;
    for (const FaceFrame::Pill &pill : FaceFrame::pills(bundle, sunAnswered, city))
        list << pill.text();
    return list;
}

} // namespace

TEST(FaceFrame, StatusPills)
{
    ClockBundle bundle = newYork();
    // The pills always come in this order: Prayers, Weather, Alerts, Geo, NASA. The New York
    // fixture has three alerts in range.
    EXPECT_EQ(pillTexts(bundle),
              (QStringList{"Prayers: OK", "Weather: OK", "Alerts: 3", "Geo: OK", "NASA: OK"}));
    bundle.alerts.clear();
    bundle.weather.reset();
    // No alerts in the range reads OK, while a missing weather reading reads as a dash.
    EXPECT_EQ(pillTexts(bundle),
              (QStringList{"Prayers: OK", "Weather: —", "Alerts: OK", "Geo: OK", "NASA: OK"}));

    const QList<FaceFrame::Pill> pills = FaceFrame::pills(bundle, true, city);
    const FaceFrame::Pill &weather = pills[1];
    // A pill that is not OK uses muted text on a background of about 5% alpha. An OK pill uses
    // green text on green at about 15%.
    EXPECT_FALSE(weather.ok);
    EXPECT_EQ(weather.textColour(), Theme::textMuted());
    EXPECT_NEAR(weather.background().alphaF(), 0.05, 0.01);
    const FaceFrame::Pill &alerts = pills[2];
    EXPECT_EQ(alerts.textColour(), Theme::green());
    EXPECT_NEAR(alerts.background().alphaF(), 0.15, 0.01);
    EXPECT_EQ(alerts.background().rgb(), Theme::green().rgb());
}

TEST(FaceFrame, APillReadsOKOnlyForWhatAnswered)
{
    // Offline at the first start: nothing could be fetched.
    ClockBundle offline = newYork();
    offline.weather.reset();
    offline.alerts.clear();
    offline.answered = SourceAnswers{.alerts = false, .geo = false};
    // Passing false for the sun turns the NASA pill into a dash. Prayers still reads OK.
    EXPECT_EQ(pillTexts(offline, false),
              (QStringList{"Prayers: OK", "Weather: —", "Alerts: —", "Geo: —", "NASA: —"}));
    // mid(1) skips the Prayers pill. Every other pill is muted here.
    for (const FaceFrame::Pill &pill : FaceFrame::pills(offline, false, city).mid(1))
        EXPECT_EQ(pill.textColour(), Theme::textMuted()) << pill.text().toStdString();

    // Alerts kept from an earlier answer still count, in the muted colour.
    ClockBundle kept = newYork();
    kept.answered = SourceAnswers{.alerts = false, .geo = true};
    const QList<FaceFrame::Pill> pills = FaceFrame::pills(kept, true, city);
    // Kept alerts still show their count, but with ok false, because the alerts service did not
    // answer this time.
    EXPECT_EQ(pills[2].text(), u"Alerts: 3"_s);
    EXPECT_FALSE(pills[2].ok);
    EXPECT_EQ(pills[3].text(), u"Geo: OK"_s);
    EXPECT_EQ(pills[4].text(), u"NASA: OK"_s);

    // Each as its own service answered.
    ClockBundle answered = newYork();
    answered.alerts.clear();
    answered.answered = SourceAnswers{.alerts = true, .geo = false};
    // Cleared alerts read OK because the alerts service answered, while geo, which did not answer,
    // reads as a dash.
    EXPECT_EQ(pillTexts(answered),
              (QStringList{"Prayers: OK", "Weather: OK", "Alerts: OK", "Geo: —", "NASA: OK"}));
}

// Alerts gathered for another range than the one in force are not its
// alerts, many or none: the pill waits for the load that asks for it.
TEST(FaceFrame, TheAlertsPillCountsOnlyAlertsOfTheRangeInForce)
{
    // This bundle named city hides the namespace's city string within the test.
    const ClockBundle city = newYork();
    ClockBundle quietCity = city;
    quietCity.alerts.clear();
    ClockBundle unsaid = city;
    unsaid.alertsScope.reset();
    const struct {
        const char *name;
        ClockBundle bundle;
        QString range;
        QString text;
        bool ok;
    } cases[] = {
        {"three alerts of the range in force", city, u"city"_s, u"Alerts: 3"_s, true},
        {"the same range as the setting writes it", city, u" City "_s, u"Alerts: 3"_s, true},
        {"three alerts of the city, the province in force", city, u"province"_s,
         u"Alerts: —"_s, false},
        {"the city quiet, the continent in force", quietCity, u"continent"_s, u"Alerts: —"_s,
         false},
        {"the city quiet and in force", quietCity, u"city"_s, u"Alerts: OK"_s, true},
        {"a bundle that does not say its range", unsaid, u"city"_s, u"Alerts: —"_s, false},
    };
    // The range is matched after trimming and ignoring case, so " City " counts as "city". A
    // bundle with no alerts scope never matches.
    for (const auto &c : cases) {
        const FaceFrame::Pill alerts = FaceFrame::pills(c.bundle, true, c.range)[2];
        EXPECT_EQ(alerts.text(), c.text) << c.name;
        EXPECT_EQ(alerts.ok, c.ok) << c.name;
        EXPECT_EQ(alerts.textColour(), c.ok ? Theme::green() : Theme::textMuted()) << c.name;
    }
}

TEST(FaceFrame, SourcesAndTheClockLine)
{
    ClockBundle bundle = newYork();
    bundle.sources->alerts.active = false;
    bundle.sources->alerts.nickname = u"NWS"_s;
    // With sources present, the network line is "Data network: On device · Everywhere".
    EXPECT_EQ(FaceFrame::networkLine(bundle), u"Data network: On device · Everywhere"_s);
    // An inactive alerts source gets "(coverage coming)" after its nickname, and that tag goes
    // away once the source is active.
    const QString credits = FaceFrame::creditsLine(bundle).value_or(QString());
    EXPECT_TRUE(credits.startsWith(u"Weather: Open-Meteo  ·  Alerts: NWS (coverage coming)  ·  "
                                   u"Prayer/Qibla: "_s))
        << credits.toStdString();
    bundle.sources->moon.reset();
    // With the moon source removed, the credits still end with a Moon: NASA entry.
    EXPECT_TRUE(FaceFrame::creditsLine(bundle)->endsWith(u"  ·  Moon: NASA"_s));
    bundle.sources->alerts.active = true;
    EXPECT_FALSE(FaceFrame::creditsLine(bundle)->contains(u"coverage coming"_s));

    bundle.sources.reset();
    // Without sources, the network line and the credits line are both nullopt, but the clock line
    // is still made.
    EXPECT_FALSE(FaceFrame::networkLine(bundle).has_value());
    EXPECT_FALSE(FaceFrame::creditsLine(bundle).has_value());
    EXPECT_EQ(FaceFrame::clockLine(bundle, u"clk-1a2b3c4d"_s), u"Clock ID: clk-1a2b3c4d"_s);
}

TEST(FaceFrame, TheCompassAsksForThePlaceOnlyWhileUnanswered)
{
    const struct {
        Authorization start;
        bool answers;
        Authorization answer;
        int whenInUse, always;
    } cases[] = {
        {Authorization::NotDetermined, true, Authorization::Authorized, 1, 0},
        {Authorization::NotDetermined, false, Authorization::NotDetermined, 1, 1},
        {Authorization::Authorized, false, Authorization::NotDetermined, 0, 0},
        {Authorization::Denied, false, Authorization::NotDetermined, 0, 0},
    };
    // A place that has not been decided triggers one when-in-use request. If that leaves it
    // undecided, one always request follows. An authorized or denied place triggers no request.
    for (const auto &c : cases) {
        FakePositionSource positions(c.start);
        if (c.answers)
            positions.setAnswerWhenAsked(c.answer);
        FaceFrame::askForCompassPermission(positions);
        EXPECT_EQ(positions.whenInUseRequests(), c.whenInUse) << int(c.start);
        EXPECT_EQ(positions.alwaysRequests(), c.always) << int(c.start);
    }
}

TEST(FaceFrameModel, FollowsTheBundleAndTheSettings)
{
    Rig r;
    FaceFrameModel frame;
    QAbstractItemModelTester tester(frame.pills());
    frame.setBundle(BundleRef(newYork()));
    EXPECT_EQ(frame.cityText(), u"NEW YORK"_s);
    EXPECT_EQ(frame.learnTitle(), u"Learn Prayer"_s);
    // Without settings there is no identifier to read, so the line shows a dash.
    EXPECT_EQ(frame.clockLine(), u"Clock ID: —"_s) << "no settings, no identifier";

    frame.setSettings(r.settings.get());
    EXPECT_TRUE(AppSettings::isValidClockId(r.settings->clockId()));
    EXPECT_EQ(frame.clockLine(), u"Clock ID: "_s + r.settings->clockId());
    // A settings change alone updates the title, with no new bundle needed.
    r.settings->setLearnAdhanButtonTitle(u"  Learn with us  "_s);
    EXPECT_EQ(frame.learnTitle(), u"Learn with us"_s);

    EXPECT_EQ(texts(frame.pills(), "text")[2], u"Alerts: 3"_s);
    // Another range chosen: its alerts are yet to be asked for.
    r.settings->setAlertsScope(u"province"_s);
    EXPECT_EQ(texts(frame.pills(), "text")[2], u"Alerts: —"_s);
    r.settings->setAlertsScope(u"city"_s);
    EXPECT_EQ(texts(frame.pills(), "text")[2], u"Alerts: 3"_s);
    EXPECT_TRUE(frame.showSources());
    EXPECT_EQ(frame.clockTopMargin(), 4);
    ClockBundle bare = newYork();
    bare.sources.reset();
    bare.alerts.clear();
    // A bundle without sources hides the source lines and drops the clock line's top margin from 4
    // to 0. With no alerts, the Alerts pill reads OK.
    frame.setBundle(BundleRef(bare));
    EXPECT_FALSE(frame.showSources());
    EXPECT_EQ(frame.clockTopMargin(), 0);
    EXPECT_EQ(texts(frame.pills(), "text")[2], u"Alerts: OK"_s);

    EXPECT_EQ(frame.look()["pillSpacing"].toReal(), 10);
    // Compact mode tightens the pill spacing from 10 to 8.
    frame.setCompact(true);
    EXPECT_EQ(frame.look()["pillSpacing"].toReal(), 8);
    EXPECT_EQ(frame.look()["statusSpacing"].toReal(), 4);
}

namespace {

// The keyring as the face sees it: every write counted, none kept.
class CountingKeychain final : public KeychainStore
{
public:
    explicit CountingKeychain(int &writes)
        : m_writes(writes)
    {}
    QCoro::Task<std::optional<QByteArray>> data(QString) override { co_return std::nullopt; }
    // Each upsert reports success, so nothing down the line sees a failed write.
    QCoro::Task<bool> upsert(QString, QByteArray) override
    {
        ++m_writes;
        co_return true;
    }

private:
    int &m_writes;
};

} // namespace

TEST(FaceFrameModel, ShowingTheClockIdentifierNeverWritesTheKeyring)
{
    Rig r;
    // The identifier is made before the counting keychain is installed, so every write counted
    // afterwards comes from the face.
    const QString made = r.settings->clockId();
    ASSERT_TRUE(AppSettings::isValidClockId(made)) << "made once, with the settings";
    int writes = 0;
    KeychainStore::setShared(std::make_unique<CountingKeychain>(writes));

    FaceFrameModel frame;
    frame.setSettings(r.settings.get());
    // Six bundle swaps alternate between Makkah and New York, starting with Makkah at second 0,
    // and one units change follows. None of them may write.
    for (int second = 0; second < 6; ++second)
        frame.setBundle(BundleRef(second % 2 ? newYork() : makkah()));
    r.settings->setUnitsMode(u"imperial"_s);
    EXPECT_EQ(frame.clockLine(), u"Clock ID: "_s + made);
    EXPECT_EQ(writes, 0) << "a view only reads the identifier";
    EXPECT_EQ(r.settings->clockId(), made);

    // A new identifier set elsewhere shows at once.
    r.settings->setClockId(u"clk-0badcafe"_s);
    EXPECT_EQ(frame.clockLine(), u"Clock ID: clk-0badcafe"_s);
    // One the settings never made sure of shows as a dash, not a new one.
    const int before = writes;
    // An invalid identifier shows as a dash, the settings keep it unchanged, and no replacement is
    // generated.
    r.settings->setClockId(u"not-an-id"_s);
    EXPECT_EQ(frame.clockLine(), u"Clock ID: —"_s);
    EXPECT_EQ(r.settings->clockId(), u"not-an-id"_s);
    EXPECT_EQ(writes, before) << "no identifier is made for the view";
}

TEST(FaceHeader, TheGearAsksForTheSettingsEveryTime)
{
    Rig r;
    PanelStage stage("FaceHeader {}", 1252, 100);
    ASSERT_TRUE(stage.ok());
    stage.set("bundle", handed(newYork()));
    stage.shoot(u"face-header-wide@2x.png"_s);
    QSignalSpy asked(stage.item(), SIGNAL(settingsRequested()));
    QQuickItem *gear = stage.find("gear");
    ASSERT_NE(gear, nullptr);
    const QPointF centre = gear->mapToScene(QPointF(gear->width() / 2, gear->height() / 2));
    // Two clicks at the gear's centre must give two signals, not an open and then a close.
    QTest::mouseClick(stage.item()->window(), Qt::LeftButton, {}, centre.toPoint());
    QTest::mouseClick(stage.item()->window(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(asked.count(), 2) << "never a toggle";

    for (const auto &[name, bundle, width] :
         {std::tuple{"face-header-narrow", newYork(), 378.0},
          std::tuple{"face-header-wide-ar", makkah(), 1252.0},
          std::tuple{"face-header-narrow-ar", makkah(), 378.0}}) {
        PanelStage other("FaceHeader {}", width, 100);
        other.set("bundle", handed(bundle));
        other.shoot(QString::fromLatin1(name) + u"@2x.png"_s);
        const QRectF city = rectIn(other.find("city"), other.item());
        const QRectF cog = rectIn(other.find("gear"), other.item());
        // The city sits left of the gear in left-to-right bundles and right of it in Arabic.
        EXPECT_EQ(city.center().x() < cog.center().x(), !bundle.rtl) << name;
    }
}

TEST(FaceFooter, WideNarrowAndWithoutSources)
{
    Rig r;
    ClockBundle bare = newYork();
    bare.sources.reset();
    const struct {
        const char *name;
        ClockBundle bundle;
        qreal width;
        bool compact;
    } cases[] = {
        {"face-footer-wide", newYork(), 1252, false},
        {"face-footer-narrow", newYork(), 378, true},
        {"face-footer-no-sources", bare, 1252, false},
        {"face-footer-wide-ar", makkah(), 1252, false},
        {"face-footer-narrow-ar", makkah(), 378, true},
    };
    for (const auto &c : cases) {
        PanelStage stage("FaceFooter {}", c.width, 200);
        ASSERT_TRUE(stage.ok());
        stage.set("bundle", handed(c.bundle));
        stage.set("settings", QVariant::fromValue(r.settings.get()));
        stage.set("compact", c.compact);
        stage.shoot(QString::fromLatin1(c.name) + u"@2x.png"_s);
        // The network line is visible only when the bundle has sources, while all five pills
        // always render.
        EXPECT_EQ(stage.find("networkLine")->isVisible(), c.bundle.sources.has_value()) << c.name;
        EXPECT_EQ(findAll(stage.item(), "pill").size(), 5) << c.name;
    }

    // Pills wider than a compact footer wrap onto another line, each whole
    // within the row; the lines below move down to make room.
    PanelStage narrow("FaceFooter {}", 240, 200);
    narrow.set("bundle", handed(newYork()));
    narrow.set("compact", true);
    narrow.shoot(u"face-footer-very-narrow@2x.png"_s);
    QQuickItem *row = narrow.find("statusRow");
    ASSERT_NE(row, nullptr);
    // Gathers the distinct top edges of the pills. At 240 wide they must form exactly two rows,
    // each pill whole within the row.
    QSet<qreal> lines;
    for (const QQuickItem *pill : findAll(row, "pill")) {
        const QRectF at = rectIn(pill, row);
        EXPECT_GE(at.left(), 0);
        EXPECT_LE(at.right(), row->width());
        EXPECT_LE(at.bottom(), row->height());
        lines.insert(at.top());
    }
    EXPECT_EQ(lines.size(), 2);
    // The network line starts at or below the bottom of the pill row, so the wrapped row pushed it
    // down.
    EXPECT_GE(rectIn(narrow.find("networkLine"), narrow.item()).top(),
              rectIn(row, narrow.item()).bottom());
}
