#include "settings_window/GeneralPaneModel.h"

void GeneralPaneModel::setMethods(const QVariantList &methods)
{
    if (methods == m_methods)
        return;
    m_methods = methods;
    Q_EMIT methodsChanged();
}
