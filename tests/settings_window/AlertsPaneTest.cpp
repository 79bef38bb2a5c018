/*
 * Checks the alerts pane model in three ways: each of its five range rows stores its own scope
 * value and help text, a stored scope that matches no row is left alone, and the emergency alarm
 * switch is stored at once. Every test works on the fixture's settings and preferences store.
 * restart() makes later reads come from storage, so each assertion after it proves the value was
 * persisted rather than only held in memory.
 */
#include "PaneFixture.h"

#include "settings_window/AlertsPaneModel.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class AlertsPaneTest : public PaneTest
{
protected:
    // Binding the model before each test body runs means its picker writes to the same settings
    // and preferences that the assertions read back.
    AlertsPaneTest() { alerts.setSettings(settings.get()); }

    AlertsPaneModel alerts;
};

// Help expected for any stored scope that matches no row exactly, except "state", which still gets
// the province text.
const QString generalHelp = u"Severe weather and earthquakes limited to the selected range."_s;
const QString provinceHelp = u"Your province/state only. Never other countries or states."_s;

} // namespace

TEST_F(AlertsPaneTest, EachRangeShowsItsOwnHelpAsSoonAsItIsChosen)
{
    const struct {
        QString label;
        QString value;
        QString help;
    } rows[] = {
        {u"City"_s, u"city"_s, u"City-wide only (~75 km). Never other countries."_s},
        {u"Province / State"_s, u"province"_s, provinceHelp},
        {u"Region"_s, u"region"_s, u"Your region only (~350 km), still inside your country."_s},
        {u"Country"_s, u"country"_s, u"Your country only — not Mexico or other neighbors."_s},
        {u"Continent"_s, u"continent"_s,
         u"Whole continent (e.g. North America includes Mexico)."_s},
    };
    SettingsPicker &range = *alerts.range();
    EXPECT_EQ(range.label(), u"Alert range"_s);
    ASSERT_EQ(range.choices()->count(), 5);
    QSignalSpy helpChanged(&alerts, &AlertsPaneModel::rangeChanged);
    // Walks from the last row to the first, so each choose() moves to a different row than the
    // step before and exactly one rangeChanged is expected per step.
    for (int row = 4; row >= 0; --row) {
        const auto &r = rows[row];
        EXPECT_EQ(range.choices()->labelAt(row), r.label);
        // Cleared per row so the count covers only this choice.
        helpChanged.clear();
        range.choose(row);
        EXPECT_EQ(settings->alertsScope(), r.value);
        EXPECT_EQ(prefs().string(key(u"alertsScope"_s)), r.value);
        EXPECT_EQ(range.currentIndex(), row);
        EXPECT_EQ(helpChanged.count(), 1);
        EXPECT_EQ(alerts.rangeHelp(), r.help) << r.value.toStdString();
    }
}

TEST_F(AlertsPaneTest, AStoredRangeNoRowStandsForSelectsNothingAndKeepsItsValue)
{
    // Matching is exact: "City" differs in case and " city" has a leading space, so both select no
    // row. "state" selects no row yet still shows the province help.
    const std::pair<QString, QString> cases[] = {
        {u"state"_s, provinceHelp}, {u"City"_s, generalHelp}, {u" city"_s, generalHelp},
        {u"planet"_s, generalHelp}, {u""_s, generalHelp},
    };
    for (const auto &[stored, help] : cases) {
        settings->setAlertsScope(stored);
        // Reloads so the pane starts from the stored string rather than the in-memory one.
        restart();
        AlertsPaneModel shown;
        shown.setSettings(settings.get());
        shown.windowShown();
        EXPECT_EQ(shown.range()->currentIndex(), -1) << stored.toStdString();
        EXPECT_EQ(shown.rangeHelp(), help) << stored.toStdString();
        // Showing the window must not normalise or replace an unmatched stored value.
        EXPECT_EQ(prefs().string(key(u"alertsScope"_s)), stored) << "not rewritten";
    }
    // After the restarts, the fixture's own model is pointed at the settings object the fixture
    // now holds.
    alerts.setSettings(settings.get());
}

TEST_F(AlertsPaneTest, TheAlarmSwitchStoresItsSettingAtOnce)
{
    // The alarm starts off, one change signal follows the switch, and the value survives a
    // restart.
    EXPECT_FALSE(alerts.emergencyAlarm()) << "off until asked for";
    QSignalSpy changed(&alerts, &AlertsPaneModel::emergencyAlarmChanged);
    alerts.setEmergencyAlarm(true);
    EXPECT_TRUE(settings->emergencyAlarm());
    EXPECT_EQ(changed.count(), 1);
    restart();
    EXPECT_TRUE(settings->emergencyAlarm());
}
