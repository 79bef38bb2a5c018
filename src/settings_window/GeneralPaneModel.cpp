/*
 * Builds the pickers of the General tab and forwards edits of the display name to AppSettings. The
 * language, time format, unit and Asr rows are fixed at construction. The method picker starts
 * empty and is filled whenever setMethods receives a different list. Each picker gets a key name,
 * such as "lang" or "asr", along with its rows' values. The display name actions and displayName
 * work only once m_settings is set, and displayNameChanged is forwarded from the settings.
 */
#include "settings_window/GeneralPaneModel.h"

#include "settings/AppLanguage.h"

using namespace Qt::StringLiterals;

namespace {

using Choice = SettingsChoiceList::Choice;

QList<Choice> languageRows()
{
    // Each row's value is the language's code. Each language picker gets its own separately built
    // copy of these rows.
    QList<Choice> rows;
    // The mark sets the line left to right, so a name in Arabic script still
    // comes first and its English name after it.
    for (const AppLanguage &language : AppLanguage::all())
        rows.append(
            {u"\u200E"_s + language.native + u" — "_s + language.english, language.code, {}});
    return rows;
}

// The opener's [identifier, label] pairs; anything else in the list is passed over.
QList<Choice> methodRows(const QVariantList &methods)
{
    QList<Choice> rows;
    for (const QVariant &method : methods) {
        const QVariantList pair = method.toList();
        // Entries that are not two-element lists are skipped, such as a bare string or a triple.
        // The label is the second element and the value the first, so ["2", "Custom"] gives the
        // label Custom with the value "2".
        if (pair.size() == 2)
            rows.append({pair[1].toString(), pair[0].toString(), {}});
    }
    return rows;
}

} // namespace

// The method picker starts with no rows until setMethods is called. The time format rows carry the
// booleans false and true, the unit rows carry strings, and the Asr rows carry the numbers 1 and
// 2.
GeneralPaneModel::GeneralPaneModel(QObject *parent)
    : SettingsPaneModel(parent)
    , m_clockLanguage(new SettingsPicker(u"Clock language"_s, languageRows(), "lang", this))
    , m_adhanLanguage(
          new SettingsPicker(u"Adhan text language"_s, languageRows(), "adhanLang", this))
    , m_timeFormat(new SettingsPicker(u"Prayer times"_s,
                                      {{u"12-hour"_s, false, {}}, {u"24-hour"_s, true, {}}},
                                      "use24HourClock", this))
    , m_units(new SettingsPicker(u"Units"_s,
                                 {{u"Auto"_s, u"auto"_s, {}},
                                  {u"Metric (°C)"_s, u"metric"_s, {}},
                                  {u"US (°F)"_s, u"imperial"_s, {}}},
                                 "unitsMode", this))
    , m_method(new SettingsPicker(u"Method"_s, {}, "method", this))
    , m_asr(new SettingsPicker(u"Asr"_s, {{u"Standard (Shafi'i)"_s, 1, {}}, {u"Hanafi"_s, 2, {}}},
                               "asr", this))
{}

GeneralPaneModel::~GeneralPaneModel() = default;

// Connects and then emits once, so the view reads the name the settings already hold.
void GeneralPaneModel::attach()
{
    connect(m_settings, &AppSettings::displayNameChanged, this,
            &GeneralPaneModel::displayNameChanged);
    Q_EMIT displayNameChanged();
}

void GeneralPaneModel::setMethods(const QVariantList &methods)
{
    // An equal list changes nothing and emits nothing. Otherwise the method picker's rows are
    // replaced before methodsChanged goes out.
    if (methods == m_methods)
        return;
    m_methods = methods;
    m_method->setChoices(methodRows(methods));
    Q_EMIT methodsChanged();
}

// ---- Language

QString GeneralPaneModel::languageTitle() const
{
    return u"Language"_s;
}

// ---- Display

QString GeneralPaneModel::displayTitle() const
{
    return u"Display"_s;
}

QString GeneralPaneModel::unitsHelp() const
{
    return u"Auto uses your region — metric (°C, km/h, km) or US customary (°F, mph, miles)."_s;
}

QString GeneralPaneModel::displayNameLabel() const
{
    return u"Display name"_s;
}

QString GeneralPaneModel::displayName() const
{
    return m_settings ? m_settings->displayName() : QString();
}

QString GeneralPaneModel::displayNameHelp() const
{
    return u"Optional label for admin Clocks (from your account or computer name). Never an "
           u"e-mail address. Clear to hide."_s;
}

QString GeneralPaneModel::useAccountNameLabel() const
{
    return u"Use account name"_s;
}

QString GeneralPaneModel::clearLabel() const
{
    return u"Clear"_s;
}

void GeneralPaneModel::editDisplayName(const QString &text)
{
    if (!m_settings)
        return;
    // Writes a second time only when cleaning changes the text. When the cleaned text equals the
    // typed text, one write is all that happens.
    m_settings->setDisplayName(text);
    const QString clean = AppSettings::sanitizeDisplayName(text);
    if (clean != text)
        m_settings->setDisplayName(clean);
}

void GeneralPaneModel::useAccountName()
{
    if (m_settings)
        m_settings->refillDisplayNameFromAccount();
}

void GeneralPaneModel::clearDisplayName()
{
    // Clearing stores an empty name.
    if (m_settings)
        m_settings->setDisplayName(QString());
}

// ---- Prayer calculation

QString GeneralPaneModel::prayerTitle() const
{
    return u"Prayer calculation"_s;
}
