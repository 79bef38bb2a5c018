#pragma once

#include "settings_window/SettingsChoiceList.h"

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppSettings;

// One setting of the store chosen from a fixed list: the row's title, its
// choices and the row of the stored value. A choice is stored at once; a
// stored value that is none of the rows selects nothing and stays as it is.
class SettingsPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each pane builds its own pickers")

    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(SettingsChoiceList *choices READ choices NOTIFY choicesChanged)
    // -1 when the stored value is none of the choices.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    // `setting` names the property of AppSettings the picker edits; each
    // choice's value has that property's type.
    SettingsPicker(const QString &label, const QList<SettingsChoiceList::Choice> &choices,
                   const char *setting, QObject *parent);

    QString label() const { return m_label; }
    SettingsChoiceList *choices() const { return m_choices; }
    int currentIndex() const;
    // The stored value; invalid without a store.
    QVariant value() const;

    void setSettings(AppSettings *settings);
    // Offers other choices; the stored value stays.
    void setChoices(const QList<SettingsChoiceList::Choice> &choices);

    // Stores the value of the row; a row outside the list changes nothing.
    Q_INVOKABLE void choose(int row);

Q_SIGNALS:
    void choicesChanged();
    void currentIndexChanged();

private:
    QString m_label;
    SettingsChoiceList *m_choices;
    QMetaProperty m_property;
    QPointer<AppSettings> m_settings;
};
