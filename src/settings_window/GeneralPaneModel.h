#pragma once

#include "settings_window/SettingsPaneModel.h"
#include "settings_window/SettingsPicker.h"

#include <QVariantList>

// The General tab: the languages of the clock and of the adhan texts, the
// display choices (time format, units, the name the clock reports to the
// maker's server) and the prayer calculation. Nothing here reloads the
// clock: the languages and the calculation count from the next load, which
// "Done" starts; the time format and units show at once.
class GeneralPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

    // The rows of the method picker as the opener hands them in: a list of
    // [identifier, label] pairs.
    Q_PROPERTY(QVariantList methods READ methods WRITE setMethods NOTIFY methodsChanged)

    // ---- Language
    Q_PROPERTY(QString languageTitle READ languageTitle CONSTANT)
    Q_PROPERTY(SettingsPicker *clockLanguage READ clockLanguage CONSTANT)
    Q_PROPERTY(SettingsPicker *adhanLanguage READ adhanLanguage CONSTANT)

    // ---- Display
    Q_PROPERTY(QString displayTitle READ displayTitle CONSTANT)
    Q_PROPERTY(SettingsPicker *timeFormat READ timeFormat CONSTANT)
    Q_PROPERTY(SettingsPicker *units READ units CONSTANT)
    Q_PROPERTY(QString unitsHelp READ unitsHelp CONSTANT)
    Q_PROPERTY(QString displayNameLabel READ displayNameLabel CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString displayNameHelp READ displayNameHelp CONSTANT)
    Q_PROPERTY(QString useAccountNameLabel READ useAccountNameLabel CONSTANT)
    Q_PROPERTY(QString clearLabel READ clearLabel CONSTANT)

    // ---- Prayer calculation
    Q_PROPERTY(QString prayerTitle READ prayerTitle CONSTANT)
    Q_PROPERTY(SettingsPicker *method READ method CONSTANT)
    Q_PROPERTY(SettingsPicker *asr READ asr CONSTANT)

public:
    explicit GeneralPaneModel(QObject *parent = nullptr);
    ~GeneralPaneModel() override;

    QVariantList methods() const { return m_methods; }
    void setMethods(const QVariantList &methods);

    QString languageTitle() const;
    SettingsPicker *clockLanguage() const { return m_clockLanguage; }
    SettingsPicker *adhanLanguage() const { return m_adhanLanguage; }

    QString displayTitle() const;
    SettingsPicker *timeFormat() const { return m_timeFormat; }
    SettingsPicker *units() const { return m_units; }
    QString unitsHelp() const;
    QString displayNameLabel() const;
    QString displayName() const;
    QString displayNameHelp() const;
    QString useAccountNameLabel() const;
    QString clearLabel() const;

    QString prayerTitle() const;
    SettingsPicker *method() const { return m_method; }
    SettingsPicker *asr() const { return m_asr; }

    // The user changed the name's field: the text is stored as typed, then
    // at once as it may be sent when that differs (so the stored name is
    // always a clean one, even mid-typing).
    Q_INVOKABLE void editDisplayName(const QString &text);
    // The account's (or else the computer's) name, cleaned.
    Q_INVOKABLE void useAccountName();
    Q_INVOKABLE void clearDisplayName();

Q_SIGNALS:
    void methodsChanged();
    void displayNameChanged();

protected:
    void attach() override;

private:
    QVariantList m_methods;
    SettingsPicker *m_clockLanguage;
    SettingsPicker *m_adhanLanguage;
    SettingsPicker *m_timeFormat;
    SettingsPicker *m_units;
    SettingsPicker *m_method;
    SettingsPicker *m_asr;
};
