#pragma once

#include "adhan/AdhanPlayer.h"
#include "engine/BundleView.h"
#include "face/AlertTicker.h"
#include "face/FaceListModel.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>

// What AlertsPanel.qml shows: the emergency banner while the alarm sounds,
// the now-playing block while an adhan rings, and the alerts bar: a quiet
// line when there are no alerts, else a count and a ticker of every alert in
// the bundle's order. Only alerts gathered for the alert range in force
// count: a bundle of another range shows the quiet line, saying the alerts
// are being checked. The player is the shared one unless another is set.
class AlertsPanelModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    // The adhan player whose ringing the panel shows; the shared one unless set.
    Q_PROPERTY(AdhanPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)

    Q_PROPERTY(bool showEmergency READ showEmergency NOTIFY playerChanged)
    Q_PROPERTY(QString emergencyTitle READ emergencyTitle NOTIFY playerChanged)
    Q_PROPERTY(QString emergencyBody READ emergencyBody NOTIFY playerChanged)
    Q_PROPERTY(bool showEmergencyBody READ showEmergencyBody NOTIFY playerChanged)
    Q_PROPERTY(QString stopText READ stopText CONSTANT)

    Q_PROPERTY(bool showNowPlaying READ showNowPlaying NOTIFY playerChanged)
    Q_PROPERTY(QString activeTitle READ activeTitle NOTIFY playerChanged)
    Q_PROPERTY(QString activeText READ activeText NOTIFY playerChanged)
    Q_PROPERTY(QString blessingLine READ blessingLine NOTIFY contentChanged)

    // Alerts of the range in force are there to show.
    Q_PROPERTY(bool hasAlerts READ hasAlerts NOTIFY contentChanged)
    // "No active alerts" only when the alerts of the range in force were
    // asked for and none came; else that they are being or could not be
    // checked.
    Q_PROPERTY(QString noAlertsText READ noAlertsText NOTIFY contentChanged)
    // The quiet line's symbol colour: green only for "No active alerts".
    Q_PROPERTY(QColor quietColor READ quietColor NOTIFY contentChanged)
    Q_PROPERTY(bool urgent READ urgent NOTIFY contentChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY contentChanged)
    Q_PROPERTY(QColor badgeColor READ badgeColor NOTIFY contentChanged)
    Q_PROPERTY(QString alertSymbol READ alertSymbol NOTIFY contentChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY contentChanged)
    // The whole ticker as one line; a new one starts the ticker over.
    Q_PROPERTY(QString tickerText READ tickerText NOTIFY contentChanged)
    // The ticker's segments; roles: separator (text before it), mark
    // (a symbol name), summary.
    Q_PROPERTY(QAbstractItemModel *segments READ segments CONSTANT)

    // Fonts, sizes and colours; see look().
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)

public:
    explicit AlertsPanelModel(QObject *parent = nullptr);
    ~AlertsPanelModel() override;

    AdhanPlayer *player() const { return m_player; }
    void setPlayer(AdhanPlayer *player);

    QString title() const;
    bool showEmergency() const;
    QString emergencyTitle() const;
    QString emergencyBody() const;
    bool showEmergencyBody() const { return !emergencyBody().isEmpty(); }
    QString stopText() const;
    bool showNowPlaying() const;
    QString activeTitle() const;
    QString activeText() const;
    QString blessingLine() const;

    bool hasAlerts() const { return !m_alerts.isEmpty(); }
    QString noAlertsText() const;
    QColor quietColor() const;
    bool urgent() const;
    QColor accentColor() const;
    QColor badgeColor() const;
    QString alertSymbol() const;
    QString countText() const;
    QString tickerText() const { return m_tickerText; }
    FaceListModel *segments() { return &m_segments; }

    // emergencyColor, bodyColor (the emergency body and the adhan text);
    // the fonts titleFont, bodyFont, stopFont, nowTitleFont,
    // nowTextFont, blessingFont, quietFont, badgeFont, tickerFont; the
    // symbol sizes quietSymbolSize, alertSymbolSize, nowSymbolSize,
    // emergencySymbolSize; the measures bannerSpacing, blockSpacing,
    // sectionGap, barSpacing, quietSpacing, barHeight, bodyLines,
    // activeTextLines, badgeHPadding, badgeVPadding, markGap; the ticker's
    // tickerSpeed, tickerGap; the Stop button: stopRadius, stopHPadding,
    // stopVPadding, pressedOpacity.
    QVariantMap look() const;

    // The banner's Stop button.
    Q_INVOKABLE void stopEmergency();

Q_SIGNALS:
    void playerChanged();
    void contentChanged();

protected:
    void refresh() override;

private:
    AlertTicker::Quiet quiet() const;

    QPointer<AdhanPlayer> m_player;
    QList<QMetaObject::Connection> m_watches;
    // The bundle's alerts of the range in force.
    QList<Alert> m_alerts;
    QString m_tickerText;
    FaceListModel m_segments;
};
