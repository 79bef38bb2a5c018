/*
 * Connects a position source and a heading source to the published properties. Each source signal
 * is copied and posted as a queued call, so the handlers run later on this object's thread. The
 * first sheet to appear runs `begin`, which either starts the search or asks for permission, and
 * also arms a settle watch. The watch's number in m_settleWatch lets a later arming or a close
 * make it void. Every setter goes through `publish`, which signals only on a change.
 */
#include "tools/DeviceHeading.h"

#include "platform/Clock.h"
#include "tools/CompassAngles.h"
#include "tools/OptionalNumber.h"

#include <QCoreApplication>

#include <cmath>

using Authorization = PositionSource::Authorization;

DeviceHeading::DeviceHeading(std::unique_ptr<PositionSource> positions,
                             std::unique_ptr<HeadingSource> headings, QObject *parent)
    : QObject(parent)
    , m_manager(positions.release())
    , m_headings(headings.release())
{
    // After release, the Qt parent owns the sources, so both are deleted with this object.
    m_manager->setParent(this);
    m_headings->setParent(this);
    m_headings->setHeadingFilter(sourceFilterDegrees);

    // Each report is copied out at once and applied in a task of its own on
    // this object's thread.
    connect(m_manager, &PositionSource::authorizationChanged, this, [this] {
        // The status is read when the signal fires, not when the queued call runs.
        const Authorization status = m_manager->authorization();
        QMetaObject::invokeMethod(
            this, [this, status] { authorizationAnswered(status); }, Qt::QueuedConnection);
    });
    connect(m_manager, &PositionSource::locationsUpdated, this,
            [this](const QList<PositionSource::Fix> &fixes) {
                if (fixes.isEmpty())
                    return;
                // Only the newest fix of each batch is passed on.
                const PositionSource::Fix latest = fixes.last();
                QMetaObject::invokeMethod(
                    this, [this, latest] { positionArrived(latest); }, Qt::QueuedConnection);
            });
    connect(m_headings, &HeadingSource::headingUpdated, this,
            [this](const HeadingSource::Reading &reading) {
                QMetaObject::invokeMethod(
                    this, [this, reading] { headingArrived(reading); }, Qt::QueuedConnection);
            });
    connect(m_manager, &PositionSource::failed, this,
            [this](const PositionSource::Failure &failure) {
                // Any other failure leaves the running search alone.
                if (failure.denied)
                    QMetaObject::invokeMethod(this, &DeviceHeading::accessRefused,
                                              Qt::QueuedConnection);
            });
}

DeviceHeading::~DeviceHeading() = default;

DeviceHeading &DeviceHeading::shared()
{
    // Owned by the application, so it goes before the services it talks to.
    static DeviceHeading *const instance = new DeviceHeading(
        std::make_unique<QtPositionSource>(QtPositionSource::Accuracy::TenMetres),
        std::make_unique<SensorHeadingSource>(), QCoreApplication::instance());
    return *instance;
}

void DeviceHeading::sheetAppeared()
{
    // Only the step from zero sheets to one starts the search.
    if (++m_users == 1)
        begin();
}

void DeviceHeading::sheetDisappeared()
{
    // With no sheet counted, remaining is -1; the count stays at 0, but the watch is still
    // cancelled and updates still stop.
    const qint64 remaining = m_users - 1;
    m_users = std::max<qint64>(remaining, 0);
    if (remaining > 0)
        return;
    // Moving the number on makes a sleeping watch wake to no effect.
    ++m_settleWatch;
    // Headings keep coming once started, so the next sheet has one at once.
    m_manager->stopUpdatingLocation();
}

void DeviceHeading::begin()
{
    setHeadingHardwareAvailable(m_headings->headingAvailable());
    if (!m_headingHardwareAvailable)
        setHeadingDegrees(std::nullopt);

    switch (m_manager->authorization()) {
    case Authorization::Denied:
        setLocationDenied(true);
        // A place found before the refusal still serves.
        setLocationSettled(!m_coordinate);
        break;
    case Authorization::Authorized:
        startSearch();
        break;
    case Authorization::NotDetermined:
        setLocationSettled(false);
        // The "always" request follows only if permission is still undecided right after the "when
        // in use" request.
        m_manager->requestWhenInUseAuthorization();
        if (m_manager->authorization() == Authorization::NotDetermined)
            m_manager->requestAlwaysAuthorization();
        // The answer comes through authorizationChanged(), which starts the search.
        break;
    }
    // The watch is armed in every case, including when access is denied.
    armSettleWatch();
}

void DeviceHeading::startSearch()
{
    setLocationDenied(false);
    m_manager->startUpdatingLocation();
    m_manager->requestLocation();
    startHeading();
}

void DeviceHeading::startHeading()
{
    setHeadingHardwareAvailable(m_headings->headingAvailable());
    if (m_headingHardwareAvailable) {
        m_headings->startUpdatingHeading();
    } else {
        setHeadingDegrees(std::nullopt);
        setHeadingAccuracy(std::nullopt);
    }
}

void DeviceHeading::armSettleWatch()
{
    // The incremented number identifies this watch. The returned task is not awaited, so it runs
    // on by itself.
    settleWatch(this, ++m_settleWatch);
}

QCoro::Task<> DeviceHeading::settleWatch(QPointer<DeviceHeading> self, quint64 watch)
{
    co_await Clock::shared().sleep(settleTime);
    // The QPointer is empty if this object was deleted during the sleep. A mismatched number means
    // a newer watch was armed or the last sheet closed.
    if (self && self->m_settleWatch == watch)
        self->settleWatchEnded();
}

void DeviceHeading::settleWatchEnded()
{
    // The sheet stops saying it is looking and asks for a place instead.
    if (!m_coordinate)
        setLocationSettled(true);
}

void DeviceHeading::authorizationAnswered(Authorization status)
{
    switch (status) {
    case Authorization::Denied:
        setLocationDenied(true);
        // A refusal settles at once and clears the heading; a coordinate found earlier is kept.
        setLocationSettled(true);
        setHeadingDegrees(std::nullopt);
        setHeadingAccuracy(std::nullopt);
        break;
    case Authorization::Authorized:
        startSearch();
        break;
    case Authorization::NotDetermined:
        // Still undecided: nothing changes until the next answer.
        break;
    }
}

void DeviceHeading::positionArrived(const PositionSource::Fix &fix)
{
    // A fix without a usable accuracy says nothing about where the device is.
    if (!(fix.horizontalAccuracy >= 0))
        return;
    setCoordinate(fix.coordinate);
    setLocationDenied(false);
    setLocationSettled(true);
    // A coarser fix is shown while the search goes on for a better one.
    if (fix.horizontalAccuracy <= goodEnoughAccuracyMetres)
        m_manager->stopUpdatingLocation();
}

void DeviceHeading::headingArrived(const HeadingSource::Reading &reading)
{
    if (!(reading.headingAccuracy >= 0))
        return;
    // A negative or NaN true heading means the magnetic reading is used instead.
    const bool magnetic = !(reading.trueHeading >= 0);
    const double heading = magnetic ? reading.magneticHeading : reading.trueHeading;
    if (!std::isfinite(heading))
        return;
    // The dead band wraps around north. From 100 to 102 is a 2° turn and is dropped; from 359 to 1
    // is also 2° and is dropped. The first reading is never dropped here, since there is nothing
    // to compare it with.
    if (m_headingDegrees
        && std::abs(CompassAngles::shortestTurn(*m_headingDegrees, heading)) < deadBandDegrees)
        return;
    // Accuracy is updated only together with an accepted heading.
    setHeadingAccuracy(reading.headingAccuracy);
    setHeadingDegrees(heading);
    setUsesMagneticHeading(magnetic);
}

void DeviceHeading::accessRefused()
{
    setLocationDenied(true);
    setLocationSettled(true);
}

QVariant DeviceHeading::headingDegreesOrNull() const
{
    return OptionalNumber::toVariant(m_headingDegrees);
}

QVariant DeviceHeading::headingAccuracyOrNull() const
{
    return OptionalNumber::toVariant(m_headingAccuracy);
}

template<typename Field, typename Value>
void DeviceHeading::publish(Field &field, const Value &value, void (DeviceHeading::*changed)())
{
    // Field and Value may differ, for example std::optional<QGeoCoordinate> compared with
    // QGeoCoordinate.
    if (field == value)
        return;
    field = value;
    // The signal is called through a member-function pointer.
    Q_EMIT(this->*changed)();
}

void DeviceHeading::setHeadingDegrees(std::optional<double> degrees)
{
    publish(m_headingDegrees, degrees, &DeviceHeading::headingDegreesChanged);
}

void DeviceHeading::setHeadingAccuracy(std::optional<double> accuracy)
{
    publish(m_headingAccuracy, accuracy, &DeviceHeading::headingAccuracyChanged);
}

void DeviceHeading::setUsesMagneticHeading(bool magnetic)
{
    publish(m_usesMagneticHeading, magnetic, &DeviceHeading::usesMagneticHeadingChanged);
}

void DeviceHeading::setHeadingHardwareAvailable(bool available)
{
    publish(m_headingHardwareAvailable, available, &DeviceHeading::headingHardwareAvailableChanged);
}

void DeviceHeading::setCoordinate(const QGeoCoordinate &coordinate)
{
    publish(m_coordinate, coordinate, &DeviceHeading::coordinateChanged);
}

void DeviceHeading::setLocationDenied(bool denied)
{
    publish(m_locationDenied, denied, &DeviceHeading::locationDeniedChanged);
}

void DeviceHeading::setLocationSettled(bool settled)
{
    publish(m_locationSettled, settled, &DeviceHeading::locationSettledChanged);
}
