/*
 * Binds one AppSettings property, looked up by name through the meta-object, to a list of choices:
 * currentIndex finds the stored value's row, choose writes a row's value back, and the property's
 * notify signal is relayed as currentIndexChanged.
 */
#include "settings_window/SettingsPicker.h"

#include "settings/AppSettings.h"

SettingsPicker::SettingsPicker(const QString &label,
                               const QList<SettingsChoiceList::Choice> &choices,
                               const char *setting, QObject *parent)
    : QObject(parent)
    , m_label(label)
    , m_choices(new SettingsChoiceList(choices, this))
    , m_property(AppSettings::staticMetaObject.property(
          AppSettings::staticMetaObject.indexOfProperty(setting)))
{
    // A misspelt setting name or a property without a notify signal would leave the picker unable
    // to read the value or follow its changes.
    Q_ASSERT(m_property.isValid() && m_property.hasNotifySignal());
}

int SettingsPicker::currentIndex() const
{
    // Without a store there is no row; with one, a stored value that no choice holds also gives
    // -1.
    return m_settings ? m_choices->indexOf(value()) : -1;
}

QVariant SettingsPicker::value() const
{
    return m_settings ? m_property.read(m_settings) : QVariant();
}

void SettingsPicker::setSettings(AppSettings *settings)
{
    if (settings == m_settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        const QMetaMethod changed = QMetaMethod::fromSignal(&SettingsPicker::currentIndexChanged);
        connect(m_settings, m_property.notifySignal(), this, changed);
    }
    Q_EMIT currentIndexChanged();
}

void SettingsPicker::setChoices(const QList<SettingsChoiceList::Choice> &choices)
{
    // The old list is deleted only after both signals, and later, so a view still bound to it
    // during the switch does not touch a freed object.
    SettingsChoiceList *previous = m_choices;
    m_choices = new SettingsChoiceList(choices, this);
    Q_EMIT choicesChanged();
    Q_EMIT currentIndexChanged();
    previous->deleteLater();
}

void SettingsPicker::choose(int row)
{
    const QVariant chosen = m_choices->valueAt(row);
    if (m_settings && chosen.isValid())
        m_property.write(m_settings, chosen);
}
