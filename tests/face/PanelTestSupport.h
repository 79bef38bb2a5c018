#pragma once

#include "model/BundleRef.h"
#include "settings/AppSettings.h"
#include "support/FakeHttpServer.h"
#include "support/OffscreenRender.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <memory>

class QQuickItem;

namespace PanelTest {

// The New York bundle: English, 16 days of weather, three alerts (one
// urgent, one earthquake), six coming dates.
QJsonObject newYorkJson();
// The Makkah bundle: Arabic labels, right to left, a clear night, no alerts.
QJsonObject makkahJson();
ClockBundle bundle(const QJsonObject &json);
ClockBundle newYork();
ClockBundle makkah();
QVariant handed(const ClockBundle &bundle);

// Settings on a private home (the caller keeps a TempHome alive).
std::unique_ptr<AppSettings> settings(const QString &unitsMode = QStringLiteral("metric"));

// A picture of the sun as the service shows it: a glowing disc on black (JPEG).
QByteArray sunPicture(QColor disc = QColor(255, 120, 20));

// What a panel needs around it: a private home, a virtual clock, the sun
// service on a fake server and settings. Every loop still running at the end
// (the sun picture's) is let run out before the clock goes away.
struct Rig {
    explicit Rig(const QDateTime &start = QDateTime(QDate(2026, 3, 14), QTime(23, 5, 9), Qt::UTC),
                 const QString &unitsMode = QStringLiteral("metric"));
    ~Rig();

    TempHome home;
    VirtualClock clock;
    FakeHttpServer sun;
    std::unique_ptr<AppSettings> settings;
};

// One role of every row of a list model, by role name.
QVariantList column(const QAbstractItemModel *model, const QByteArray &role);
QStringList texts(const QAbstractItemModel *model, const QByteArray &role);

// A panel alone on a dark stage, laid out `width` points wide at 12 points
// from the corner, drawn at twice the size.
class PanelStage
{
public:
    PanelStage(const QByteArray &qml, qreal width, qreal height = 900);

    QQuickItem *item() const { return m_item; }
    bool ok() const { return m_item != nullptr; }
    void set(const char *name, const QVariant &value);
    // A child of the panel by object name.
    QQuickItem *find(const char *objectName) const;
    // Lays out and shows the panel, renders it, cuts the picture to the
    // panel's height and saves it; the picture's path.
    QString shoot(const QString &name);
    QImage lastShot() const { return m_shot; }

private:
    OffscreenRender::Stage m_stage;
    QQuickItem *m_item = nullptr;
    qreal m_width;
    QImage m_shot;
};

// One panel to render: its QML, its width and the bundle it shows.
struct Shot {
    const char *name;
    QByteArray qml;
    qreal width;
    ClockBundle bundle;
};
// Renders the panel with the bundle and, where the panel takes them, the
// settings handed in, and saves "<name>@2x.png"; the stage stays for checks.
std::unique_ptr<PanelStage> shoot(const Shot &shot, AppSettings *settings);

// Every item under `root` of that object name, breadth first.
QList<QQuickItem *> findAll(QQuickItem *root, const char *objectName);

// Sun pictures come from the fake service: waits until every sun under
// `root` has its picture (or has given up on it).
void waitForSunPictures(QQuickItem *root);

// Where a child lies in its panel's coordinates.
QRectF rectIn(const QQuickItem *child, const QQuickItem *panel);

} // namespace PanelTest
