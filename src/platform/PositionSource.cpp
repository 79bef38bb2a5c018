#include "platform/PositionSource.h"

#include "platform/Diagnostics.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

using namespace Qt::StringLiterals;

PositionSource::~PositionSource() = default;

namespace {

const QString geoClueService = u"org.freedesktop.GeoClue2"_s;

// Whether GeoClue runs, or can be started, on the system bus. Qt's GeoClue
// backend reports nothing at all when it cannot reach the service, so without
// this test the clock would wait for a position that never comes.
bool geoClueReachable()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        return false;
    daemon->setTimeout(2000);
    const QDBusReply<bool> running = daemon->isServiceRegistered(geoClueService);
    if (running.isValid() && running.value())
        return true;
    const QDBusReply<QStringList> startable = daemon->call(u"ListActivatableNames"_s);
    return startable.isValid() && startable.value().contains(geoClueService);
}

} // namespace

QtPositionSource::QtPositionSource(QObject *parent)
    : QtPositionSource(Accuracy::Kilometre, parent)
{}

QtPositionSource::QtPositionSource(Accuracy accuracy, QObject *parent)
    : PositionSource(parent)
    // GeoClue asks the user, and remembers the answer, per desktop file.
    , m_source(QGeoPositionInfoSource::createDefaultSource({{u"desktopId"_s, u"sorvane"_s}}, this))
{
    if (m_source && m_source->sourceName() == u"geoclue2" && !geoClueReachable()) {
        delete m_source;
        m_source = nullptr;
    }
    if (!m_source) {
        Diagnostics::log(u"no location service on this machine"_s);
        return;
    }
    // Wi-Fi and address based positioning is good to a kilometre and needs
    // no satellite fix; ten metres takes satellites where the machine has them.
    m_source->setPreferredPositioningMethods(
        accuracy == Accuracy::Kilometre ? QGeoPositionInfoSource::NonSatellitePositioningMethods
                                        : QGeoPositionInfoSource::AllPositioningMethods);

    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this,
            [this](const QGeoPositionInfo &info) {
                Fix fix{.coordinate = info.coordinate()};
                if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
                    fix.horizontalAccuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
                Q_EMIT locationsUpdated({fix});
            });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) {
                switch (error) {
                case QGeoPositionInfoSource::NoError:
                    return;
                case QGeoPositionInfoSource::AccessError:
                    Q_EMIT failed(
                        {.denied = true, .description = u"Location access was refused"_s});
                    if (!m_refused) {
                        m_refused = true;
                        Q_EMIT authorizationChanged();
                    }
                    return;
                case QGeoPositionInfoSource::ClosedError:
                    Q_EMIT failed({.description = u"The location service closed"_s});
                    return;
                case QGeoPositionInfoSource::UpdateTimeoutError:
                    Q_EMIT failed({.description = u"No position arrived in time"_s});
                    return;
                case QGeoPositionInfoSource::UnknownSourceError:
                    break;
                }
                Q_EMIT failed({.description = u"The location service failed"_s});
            });
}

QtPositionSource::~QtPositionSource() = default;

PositionSource::Authorization QtPositionSource::authorization() const
{
    if (!m_source || m_refused)
        return Authorization::Denied;
    return Authorization::Authorized;
}

void QtPositionSource::startUpdatingLocation()
{
    if (!m_source)
        return;
    m_updating = true;
    m_source->startUpdates();
}

void QtPositionSource::stopUpdatingLocation()
{
    if (!m_source)
        return;
    m_updating = false;
    m_source->stopUpdates();
}

void QtPositionSource::requestLocation()
{
    // Running updates already bring the next fix.
    if (m_source && !m_updating)
        m_source->requestUpdate();
}
