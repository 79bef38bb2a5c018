#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// App-wide notifications inside this process: one part posts a named event,
// every listener of posted() hears it at once, in the poster's call.
class AppEvents : public QObject
{
    Q_OBJECT

public:
    // "prayer": the prayer key; "force": play even when the adhan is switched off.
    static inline const QString playPrayer = QStringLiteral("HalvoroPlayPrayer");
    static inline const QString openFresh = QStringLiteral("HalvoroOpenFresh");
    static inline const QString notificationAuthChanged
        = QStringLiteral("HalvoroNotificationAuthChanged");
    static inline const QString openNotificationSettings
        = QStringLiteral("HalvoroOpenNotificationSettings");
    // The maps key was saved or removed.
    static inline const QString mapsKeyChanged = QStringLiteral("SorvaneMapsKeyChanged");

    static AppEvents &shared();

    void post(const QString &name, const QVariantMap &userInfo = {});

Q_SIGNALS:
    void posted(const QString &name, const QVariantMap &userInfo);

private:
    using QObject::QObject;
};
