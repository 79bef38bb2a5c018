/*
 * Checks AppSettings against a preferences store kept in a per-test home. The tests cover defaults
 * on a first start, copying of older unscoped keys into keys scoped by device id, and a
 * once-per-scope reset of the alert range. They also cover typed parsing of values kept as text,
 * immediate writes with change signals only on real changes, and survival across a restart. Each
 * test prepares the store, calls restart() where values must be read back from disk, and then
 * builds AppSettings, whose values are checked straight after construction.
 */
#include "SettingsTestHome.h"

#include "platform/Preferences.h"
#include "settings/AppSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QVariant>

#include <limits>

#include <gtest/gtest.h>

namespace {

// One expected default: a property name read through the Qt property system, and the value whose
// type and contents must both match.
struct SettingDefault {
    const char *name;
    QVariant value;
};

// Every setting but the three whose first value comes from the machine or is
// made anew (lang, displayName, clockId).
const SettingDefault defaults[] = {
    {"adhanLang", QString("ar")},
    {"method", QString("ISNA")},
    {"asr", 1},
    {"highLat", QString("angle")},
    {"use24HourClock", false},
    {"unitsMode", QString("auto")},
    {"logoRotateIndex", 0},
    {"adhanLength", 0},
    {"notifyMode", QString("adhan")},
    {"vibrate", true},
    {"emergencyAlarm", false},
    {"alertsScope", QString("city")},
    {"useManualLocation", false},
    {"manualCity", QString("")},
    {"manualPlaceId", QString("")},
    {"manualLat", 0.0},
    {"manualLon", 0.0},
    {"manualTzOffsetHours", 0.0},
    {"manualTimeZoneId", QString("")},
    {"lastKnownLat", 0.0},
    {"lastKnownLon", 0.0},
    {"hasRegisteredWithServer", false},
    {"acceptedPrivacy", false},
    {"showBlessingsSplash", true},
    {"prayerRefreshHours", 12},
    {"weatherRefreshHours", 4},
    {"nasaRefreshHours", 12},
    {"alertsRefreshHours", 4},
    {"geoRefreshHours", 24},
    {"weatherSourceMode", QString("auto")},
    {"weatherProviderId", QString("openmeteo")},
    {"weatherCustomURL", QString("")},
    {"learnAdhanButtonTitle", QString("Learn Prayer")},
    {"learnAdhanVideoURL", QString("")},
    {"quranTranslationLang", QString("en")},
    {"quranTextSize", QString("huge")},
    {"quranBrowseTab", QString("para")},
    {"quranResumeSurah", 1},
    {"quranResumeAyah", 1},
};

} // namespace

TEST(AppSettings, FirstStartOnAnEmptyStoreLoadsEveryDefault)
{
    SettingsHome home;
    AppSettings settings(testHost(), keptIdentity());
    for (const SettingDefault &expected : defaults) {
        const QVariant actual = settings.property(expected.name);
        // The type is checked as well as the value, so for example an int default such as asr must
        // not load as a string or a double.
        EXPECT_EQ(actual.typeId(), expected.value.typeId()) << expected.name;
        EXPECT_EQ(actual, expected.value) << expected.name;
        // Loading a default must leave its scoped key absent, since a present key counts as the
        // user's own choice.
        EXPECT_FALSE(home.prefs().contains(scopedKey(settings.deviceId(), expected.name)))
            << expected.name << ": a default is not written while loading";
    }
    EXPECT_EQ(settings.lang(), "ar") << "the first preferred language, ar-SA";
    EXPECT_EQ(settings.displayName(), "Amina Rahman");
    EXPECT_EQ(home.prefs().string(scopedKey(settings.deviceId(), "displayName")), "Amina Rahman");
    // The alert-range marker is written on a first start, so a later "region" choice is never
    // reset to city.
    EXPECT_TRUE(home.prefs().boolean(scopedKey(settings.deviceId(), "alertsScopeCityDefault")));
    EXPECT_TRUE(AppSettings::isValidClockId(settings.clockId()));
}

TEST(AppSettings, LanguageDefaultsToTheFirstPreferredLanguageWhenSupported)
{
    // Only the first preferred language counts. "pt-BR" followed by "ar-SA" gives en, so an
    // unsupported first entry falls back to en and does not move on to the next. "zh-Hans-CN"
    // reduces to zh, and an empty list gives en.
    const struct {
        QStringList preferred;
        const char *lang;
    } cases[] = {
        {{"pt-BR", "ar-SA"}, "en"},
        {{"ar-SA"}, "ar"},
        {{"zh-Hans-CN"}, "zh"},
        {{}, "en"},
    };
    for (const auto &c : cases) {
        SettingsHome home;
        AppSettings::HostInfo host = testHost();
        host.preferredLanguages = c.preferred;
        AppSettings settings(host, keptIdentity());
        EXPECT_EQ(settings.lang(), c.lang) << c.preferred.join(',').toStdString();
    }
}

TEST(AppSettings, LegacyUnscopedValuesAreCopiedToTheScopedKeys)
{
    SettingsHome home;
    // Marked done so the loader does not treat the keys written below as leftovers to clear; they
    // are meant to be read as legacy values.
    home.markCleanupDone();
    home.prefs().setString("method", "Makkah");
    home.prefs().setString("asr", "2");
    home.prefs().setBool("use24HourClock", true);
    home.prefs().setString("manualLat", "21.4225");
    home.restart();

    AppSettings settings(testHost(), keptIdentity());
    // The device id is only known once settings exist, so the scoped keys are checked after
    // construction.
    const QString id = settings.deviceId();
    EXPECT_EQ(settings.method(), "Makkah");
    EXPECT_EQ(settings.asr(), 2);
    EXPECT_TRUE(settings.use24HourClock());
    EXPECT_DOUBLE_EQ(settings.manualLat(), 21.4225);
    EXPECT_EQ(home.prefs().string(scopedKey(id, "method")), "Makkah");
    // The text "2" stored under the old key is written back as an integer under the scoped key.
    EXPECT_EQ(home.prefs().integer(scopedKey(id, "asr")), 2);
    EXPECT_EQ(home.prefs().string("method"), "Makkah") << "the legacy value stays where it was";
}

TEST(AppSettings, ScopedValueWinsOverTheLegacyOne)
{
    SettingsHome home;
    home.markCleanupDone();
    // A preset device id fixes the scoped key names the test writes to before settings load.
    home.prefs().setString("deviceId", "DEVICE-A");
    home.prefs().setString("method", "Makkah");
    home.prefs().setString(scopedKey("DEVICE-A", "method"), "Karachi");
    AppSettings settings(testHost(), keptIdentity());
    EXPECT_EQ(settings.method(), "Karachi");
    EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-A", "method")), "Karachi");
}

TEST(AppSettings, ForcedDeviceIdentityTakesNothingFromLegacyKeys)
{
    SettingsHome home;
    ScopedEnv forced("HALVORO_DEVICE_ID", QByteArray("bench-clock"));
    home.markCleanupDone();
    home.prefs().setString("method", "Makkah");
    AppSettings settings(testHost(), keptIdentity());
    // A forced device id takes no legacy value, so the method stays at its default and no scoped
    // key is written for that id.
    EXPECT_EQ(settings.method(), "ISNA");
    EXPECT_FALSE(home.prefs().contains(scopedKey("bench-clock", "method")));
}

TEST(AppSettings, RegionAlertRangeOfOlderBuildsBecomesCityOncePerScope)
{
    const struct {
        const char *stored;
        std::optional<bool> marker;
        const char *loaded;
    } cases[] = {
        {"region", std::nullopt, "city"},
        {"region", false, "city"},
        {"region", true, "region"},
        {"country", std::nullopt, "country"},
    };
    // A stored "region" becomes city unless the marker is already true. "country" is left alone.
    // After loading the marker is true in every case, so the reset happens at most once per scope.
    for (const auto &c : cases) {
        SettingsHome home;
        home.markCleanupDone();
        home.prefs().setString("deviceId", "DEVICE-A");
        home.prefs().setString(scopedKey("DEVICE-A", "alertsScope"), c.stored);
        if (c.marker)
            home.prefs().setBool(scopedKey("DEVICE-A", "alertsScopeCityDefault"), *c.marker);
        home.restart();

        AppSettings settings(testHost(), keptIdentity());
        EXPECT_EQ(settings.alertsScope(), c.loaded) << c.stored;
        EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-A", "alertsScope")), c.loaded) << c.stored;
        EXPECT_TRUE(home.prefs().boolean(scopedKey("DEVICE-A", "alertsScopeCityDefault")));
    }
}

TEST(AppSettings, ValuesReadBackAsTextLoadWithTheirTypes)
{
    SettingsHome home;
    home.markCleanupDone();
    const QString id = "DEVICE-A";
    home.prefs().setString("deviceId", id);
    const struct {
        const char *name;
        const char *stored;
        QVariant loaded;
    } cases[] = {
        {"prayerRefreshHours", "6", 6},
        {"quranResumeAyah", "7.9", 7},
        {"adhanLength", "many", 0},
        {"adhanLength", "99999999999", std::numeric_limits<int>::max()},
        {"vibrate", "false", false},
        {"emergencyAlarm", "1", true},
        {"acceptedPrivacy", "true", true},
        {"manualTzOffsetHours", "-3.5", -3.5},
        {"lastKnownLon", "not a number", 0.0},
        {"method", "42", QString("42")},
    };
    // Each case writes text, restarts and builds fresh settings. "7.9" becomes 7 and "many"
    // becomes 0. The overflowing "99999999999" clamps to the int maximum, "1" reads as true and
    // "not a number" gives 0.0, while a string setting keeps "42" as text.
    for (const auto &c : cases) {
        home.prefs().setString(scopedKey(id, c.name), c.stored);
        home.restart();
        AppSettings settings(testHost(), keptIdentity());
        EXPECT_EQ(settings.property(c.name), c.loaded) << c.name << " = " << c.stored;
    }
}

TEST(AppSettings, BlankButtonTitleIsRestoredAndRewritten)
{
    SettingsHome home;
    home.markCleanupDone();
    home.prefs().setString("deviceId", "DEVICE-A");
    // A title made only of spaces counts as blank: the default comes back and is written over the
    // stored value.
    home.prefs().setString(scopedKey("DEVICE-A", "learnAdhanButtonTitle"), "   ");
    AppSettings settings(testHost(), keptIdentity());
    EXPECT_EQ(settings.learnAdhanButtonTitle(), "Learn Prayer");
    EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-A", "learnAdhanButtonTitle")), "Learn Prayer");
}

TEST(AppSettings, OnlyAnAbsentDisplayNameIsFilledFromTheAccount)
{
    SettingsHome home;
    home.markCleanupDone();
    home.prefs().setString("deviceId", "DEVICE-A");
    // An empty but present name is not filled while loading; only the explicit refill call
    // replaces it.
    home.prefs().setString(scopedKey("DEVICE-A", "displayName"), "");
    {
        AppSettings settings(testHost(), keptIdentity());
        EXPECT_EQ(settings.displayName(), "");
        settings.refillDisplayNameFromAccount();
        EXPECT_EQ(settings.displayName(), "Amina Rahman");
    }
    // The refilled name is read after the settings object is gone and the store reloaded, so the
    // refill itself wrote it.
    home.restart();
    EXPECT_EQ(home.prefs().string(scopedKey("DEVICE-A", "displayName")), "Amina Rahman");
}

TEST(AppSettings, AssignmentWritesAtOnceAndSignalsOnlyChanges)
{
    SettingsHome home;
    AppSettings settings(testHost(), keptIdentity());
    const QString id = settings.deviceId();
    QSignalSpy methodChanges(&settings, &AppSettings::methodChanged);
    QSignalSpy latChanges(&settings, &AppSettings::manualLatChanged);

    settings.setMethod("MWL");
    settings.setManualLat(51.5072);
    settings.setPrayerRefreshHours(3);
    settings.setUse24HourClock(true);
    // Assigning the same method again must emit nothing, which is why the method count stays at 1.
    settings.setMethod("MWL");

    EXPECT_EQ(methodChanges.count(), 1) << "assigning the same value again is no change";
    EXPECT_EQ(latChanges.count(), 1);
    // A fresh Preferences on the standard path reads the file without a restart, so each setter
    // has already written to disk.
    Preferences fromDisk(Preferences::standardPath());
    EXPECT_EQ(fromDisk.string(scopedKey(id, "method")), "MWL");
    EXPECT_DOUBLE_EQ(fromDisk.doubleValue(scopedKey(id, "manualLat")), 51.5072);
    EXPECT_EQ(fromDisk.integer(scopedKey(id, "prayerRefreshHours")), 3);
    EXPECT_TRUE(fromDisk.boolean(scopedKey(id, "use24HourClock")));

    // Assigning the default makes the key present: it counts as the user's choice.
    settings.setAdhanLang("ar");
    EXPECT_TRUE(Preferences(Preferences::standardPath()).contains(scopedKey(id, "adhanLang")));
}

TEST(AppSettings, SettingsSurviveARestart)
{
    SettingsHome home;
    {
        // Values are set inside a block so the settings object is destroyed before the store
        // reloads.
        AppSettings settings(testHost(), keptIdentity());
        settings.setNotifyMode("beep");
        settings.setManualTzOffsetHours(5.75);
        settings.setQuranResumeSurah(18);
        settings.setAlertsScope("region");
    }
    home.restart();
    AppSettings settings(testHost(), keptIdentity());
    EXPECT_EQ(settings.notifyMode(), "beep");
    EXPECT_DOUBLE_EQ(settings.manualTzOffsetHours(), 5.75);
    EXPECT_EQ(settings.quranResumeSurah(), 18);
    // The marker written on the first start keeps this later choice from being reset to city.
    EXPECT_EQ(settings.alertsScope(), "region") << "the user's later choice of region stays";
}

TEST(AppSettings, FormerBuiltInVideoLinkIsRecognisedByAddressOrVideo)
{
    const QString former = "https://video.example/watch?v=AbC123";
    const QString id = "AbC123";
    const struct {
        const char *stored;
        bool former;
    } cases[] = {
        {"https://video.example/watch?v=AbC123", true},
        {"  HTTPS://VIDEO.EXAMPLE/WATCH?V=ABC123 \n", true},
        {"https://short.example/abc123", true},
        {"https://video.example/watch?v=Other", false},
        {"", false},
        {"   ", false},
    };
    // The former default link is recognised by address without regard to case or surrounding
    // whitespace, or by a short link carrying the same video id in any case. A different id, an
    // empty value or a blank value is not recognised.
    for (const auto &c : cases)
        EXPECT_EQ(AppSettings::isFormerDefaultLearnVideoLink(c.stored, former, id), c.former)
            << c.stored;
    // With an empty former link and id, no stored value matches.
    EXPECT_FALSE(AppSettings::isFormerDefaultLearnVideoLink("https://any.example/v", "", ""))
        << "with no former link nothing matches";
}

TEST(AppSettings, UsersOwnVideoLinkIsKept)
{
    SettingsHome home;
    home.markCleanupDone();
    home.prefs().setString("deviceId", "DEVICE-A");
    home.prefs().setString(scopedKey("DEVICE-A", "learnAdhanVideoURL"),
                           "https://video.example/mine");
    AppSettings settings(testHost(), keptIdentity());
    // A link that is not the former default loads unchanged.
    EXPECT_EQ(settings.learnAdhanVideoURL(), "https://video.example/mine");
}

TEST(AppSettings, EffectiveMetricFollowsTheUnitsSettingThenTheLocale)
{
    SettingsHome home;
    AppSettings settings(testHost(), keptIdentity());
    QSignalSpy changes(&settings, &AppSettings::unitsModeChanged);
    // The test locale is English (United States).
    EXPECT_FALSE(settings.effectiveMetric());
    settings.setUnitsMode("metric");
    EXPECT_TRUE(settings.effectiveMetric());
    settings.setUnitsMode("Metric");
    // "Metric" with a capital is not "metric", so the result falls back to the locale and stays
    // false. Both assignments still change the value, giving two signals.
    EXPECT_FALSE(settings.effectiveMetric()) << "the setting is compared exactly";
    EXPECT_EQ(changes.count(), 2);
}
