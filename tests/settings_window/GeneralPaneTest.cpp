/*
 * Tests the general settings pane: the pickers for clock format, units, calculation method, Asr
 * and the two languages, and the editing of the display name. Each test acts on a GeneralPaneModel
 * built over the fixture's settings. It then reads the result back from the settings object, and
 * through prefs() or restart() from what was written to the file. The constructor sets the method
 * rows before attaching the settings. Tests that swap in another AppSettings call setSettings
 * again and point the model back before that object goes away.
 */
#include "PaneFixture.h"

#include "settings/AppLanguage.h"
#include "settings_window/GeneralPaneModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class GeneralPaneTest : public PaneTest
{
protected:
    // sevenMethods comes from the fixture. The method picker's expected rows below list seven
    // labels in the same order, with Karachi at row 4.
    GeneralPaneTest()
    {
        general.setMethods(sevenMethods);
        general.setSettings(settings.get());
    }

    // A missing key reads as "-", so a name stored as an empty string can still be told apart from
    // a key that was never written.
    QString storedName() const { return prefs().string(key(u"displayName"_s)).value_or(u"-"_s); }

    GeneralPaneModel general;
};

// Collects the labels in row order. An empty list gives an empty QStringList, which the
// method-replacement test compares against.
QStringList labels(const SettingsChoiceList &list)
{
    QStringList all;
    for (int row = 0; row < list.count(); ++row)
        all.append(list.labelAt(row));
    return all;
}

} // namespace

TEST_F(GeneralPaneTest, EveryPickerStoresItsChoiceAtOnceAndShowsTheStoredRow)
{
    // The stored values differ in type from picker to picker: bools for the clock format, strings
    // for units and method, integers for Asr. expectPickerStoresEachRow checks each row against
    // the value at the same position.
    const PickerRows pickers[] = {
        {"use24HourClock",
         general.timeFormat(),
         u"Prayer times"_s,
         {u"12-hour"_s, u"24-hour"_s},
         {false, true}},
        {"unitsMode",
         general.units(),
         u"Units"_s,
         {u"Auto"_s, u"Metric (°C)"_s, u"US (°F)"_s},
         {u"auto"_s, u"metric"_s, u"imperial"_s}},
        {"method",
         general.method(),
         u"Method"_s,
         {u"Islamic Society of N. America"_s, u"Muslim World League"_s, u"Egyptian Authority"_s,
          u"Umm al-Qura (Makkah)"_s, u"Karachi"_s, u"Tehran"_s, u"Jafari (Shia)"_s},
         {u"ISNA"_s, u"MWL"_s, u"Egypt"_s, u"Makkah"_s, u"Karachi"_s, u"Tehran"_s, u"Jafari"_s}},
        {"asr", general.asr(), u"Asr"_s, {u"Standard (Shafi'i)"_s, u"Hanafi"_s}, {1, 2}},
    };
    for (const PickerRows &p : pickers)
        expectPickerStoresEachRow(p);
}

TEST_F(GeneralPaneTest, BothLanguagePickersListTheSeventeenLanguagesByTheirOwnAndEnglishNames)
{
    for (SettingsPicker *picker : {general.clockLanguage(), general.adhanLanguage()}) {
        const SettingsChoiceList &rows = *picker->choices();
        // Rows 0, 1, 7 and 16 are spot checks of label and code. The loop then ties every row's
        // value to AppLanguage::all() at the same index, so the row order is that list's order.
        ASSERT_EQ(rows.count(), 17);
        // Each begins with a left-to-right mark, so the native name leads
        // also when it is written right to left.
        EXPECT_EQ(rows.labelAt(0), u"\u200EEnglish — English"_s);
        EXPECT_EQ(rows.labelAt(7), u"\u200EDeutsch — German"_s);
        EXPECT_EQ(rows.valueAt(7), u"de"_s);
        EXPECT_EQ(rows.labelAt(1), u"\u200Eالعربية — Arabic"_s);
        EXPECT_EQ(rows.valueAt(16), u"es"_s);
        for (int row = 0; row < rows.count(); ++row)
            EXPECT_EQ(rows.valueAt(row), AppLanguage::all()[row].code);
    }
    EXPECT_EQ(general.clockLanguage()->label(), u"Clock language"_s);
    EXPECT_EQ(general.adhanLanguage()->label(), u"Adhan text language"_s);

    // Row 1 is the Arabic row, as the label check above shows.
    EXPECT_EQ(general.adhanLanguage()->currentIndex(), 1) << "the adhan texts start in Arabic";
    // Row 2 stores "ur" and row 8 stores "fr". The checks after restart() show the choice reached
    // the file and was not only held in memory.
    general.clockLanguage()->choose(2);
    general.adhanLanguage()->choose(8);
    EXPECT_EQ(settings->lang(), u"ur"_s);
    EXPECT_EQ(settings->adhanLang(), u"fr"_s);
    restart();
    EXPECT_EQ(settings->lang(), u"ur"_s);
    EXPECT_EQ(settings->adhanLang(), u"fr"_s);
}

TEST_F(GeneralPaneTest, AStoredValueNoRowStandsForSelectsNothingAndStaysAsItIs)
{
    settings->setLang(u"pt"_s);
    settings->setUnitsMode(u"Metric"_s);
    settings->setMethod(u"Qatar"_s);
    settings->setAsr(3);
    // Each of these values matches no row, so every picker reports -1 rather than falling back to
    // a default row.
    for (SettingsPicker *picker :
         {general.clockLanguage(), general.units(), general.method(), general.asr()})
        EXPECT_EQ(picker->currentIndex(), -1) << picker->label().toStdString();
    restart();
    // A second model built and shown after the restart must leave the unmatched values untouched;
    // windowShown does not overwrite them with a row's value.
    GeneralPaneModel shown;
    shown.setMethods(sevenMethods);
    shown.setSettings(settings.get());
    shown.windowShown();
    EXPECT_EQ(settings->lang(), u"pt"_s);
    EXPECT_EQ(settings->unitsMode(), u"Metric"_s);
    EXPECT_EQ(settings->method(), u"Qatar"_s);
    EXPECT_EQ(settings->asr(), 3);
    EXPECT_EQ(shown.method()->currentIndex(), -1);
}

TEST_F(GeneralPaneTest, NewMethodsFromTheOpenerReplaceTheRowsAndKeepTheStoredMethod)
{
    settings->setMethod(u"Karachi"_s);
    EXPECT_EQ(general.method()->currentIndex(), 4);
    QSignalSpy replaced(general.method(), &SettingsPicker::choicesChanged);
    // Only two-element lists become rows. The bare string and the one-element list are dropped,
    // leaving only Karachi, so choicesChanged fires once and the stored method now sits at row 0.
    general.setMethods(
        {QVariantList{u"Karachi"_s, u"Karachi"_s}, u"not a pair"_s, QVariantList{u"MWL"_s}});
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(labels(*general.method()->choices()), QStringList{u"Karachi"_s});
    EXPECT_EQ(general.method()->currentIndex(), 0);
    EXPECT_EQ(settings->method(), u"Karachi"_s);
}

TEST_F(GeneralPaneTest, TheDisplayNameIsStoredCleanWhileItIsTyped)
{
    const QString hundred = QString(100, u'n');
    // Each case is typed on its own. The stored column covers trimming, names that store as empty
    // (an "@", the two account-service phrases), control characters removed, and a 100-character
    // name cut to 80.
    const struct {
        QString typed;
        QString stored;
    } cases[] = {
        {u"Amina"_s, u"Amina"_s},
        {u"Amina "_s, u"Amina"_s},
        {u"Amina R"_s, u"Amina R"_s},
        {u"Amina R@"_s, u""_s},
        {u"my icloud clock"_s, u""_s},
        {u"Apple ID"_s, u""_s},
        {u" Kitchen\u0007clock\n"_s, u"Kitchenclock"_s},
        {hundred, QString(80, u'n')},
        {u""_s, u""_s},
    };
    for (const auto &c : cases) {
        general.editDisplayName(c.typed);
        EXPECT_EQ(settings->displayName(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(general.displayName(), c.stored);
        // Checked on every edit, so the value reaches the file while typing, with no separate save
        // step.
        EXPECT_EQ(storedName(), c.stored) << "stored at once";
    }
}

TEST_F(GeneralPaneTest, ClearEmptiesTheNameAndUseAccountNameFallsBackToTheComputer)
{
    general.clearDisplayName();
    // Cleared means an empty string in the file, not a missing key, since storedName() would
    // otherwise give "-".
    EXPECT_EQ(settings->displayName(), QString());
    EXPECT_EQ(storedName(), QString());
    restart();
    EXPECT_EQ(settings->displayName(), QString()) << "a cleared name stays cleared";

    // Re-attaches the model to the settings after restart() before asking for the account name.
    general.setSettings(settings.get());
    general.useAccountName();
    EXPECT_EQ(general.displayName(), u"Amina Rahman"_s);
    EXPECT_EQ(storedName(), u"Amina Rahman"_s);

    // An account whose name is an e-mail address: the computer's name stands in.
    AppSettings mailAccount(
        {.accountFullName = u"amina@example.org"_s, .computerName = u"studio"_s}, keptIdentity());
    general.setSettings(&mailAccount);
    general.clearDisplayName();
    general.useAccountName();
    EXPECT_EQ(mailAccount.displayName(), u"studio"_s);

    AppSettings nothingUsable(
        {.accountFullName = u"amina@example.org"_s, .computerName = u"\u0001"_s}, keptIdentity());
    general.setSettings(&nothingUsable);
    nothingUsable.setDisplayName(u"Old"_s);
    general.useAccountName();
    // useAccountName replaces the earlier "Old" with an empty name instead of keeping it.
    EXPECT_EQ(nothingUsable.displayName(), QString());
    // Points the model back at the fixture's settings before the two local AppSettings objects are
    // destroyed at the end of the test.
    general.setSettings(settings.get());
}
