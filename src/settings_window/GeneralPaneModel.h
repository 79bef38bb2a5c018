#pragma once

#include "settings_window/SettingsPaneModel.h"

#include <QVariantList>

// The General tab: the languages of the clock and of the adhan texts, the
// display choices and the prayer calculation.
class GeneralPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

    // The rows of the method picker as the opener hands them in: a list of
    // [identifier, label] pairs.
    Q_PROPERTY(QVariantList methods READ methods WRITE setMethods NOTIFY methodsChanged)

public:
    using SettingsPaneModel::SettingsPaneModel;

    QVariantList methods() const { return m_methods; }
    void setMethods(const QVariantList &methods);

Q_SIGNALS:
    void methodsChanged();

private:
    QVariantList m_methods;
};
