/*
 * Delivers named app-wide events through one process-wide signal source.
 */
#include "platform/AppEvents.h"

AppEvents &AppEvents::shared()
{
    static AppEvents events;
    return events;
}

void AppEvents::post(const QString &name, const QVariantMap &userInfo)
{
    Q_EMIT posted(name, userInfo);
}
