/*
 * Wraps a PositionSource, takes ownership of it and turns its authorization, fix and failure
 * reports into four properties that emit only when their value changes. Each report is re-posted
 * as a queued call, so the handlers run later on this object's thread. The handlers and request()
 * read the source's current authorization rather than trust the report. When allowed, they start
 * updating and ask for a fix; updating stops at the first fix within goodEnoughAccuracyMetres.
 */
#include "settings/LocationManager.h"

using namespace Qt::StringLiterals;

using Authorization = PositionSource::Authorization;

LocationManager::LocationManager(QObject *parent)
    : LocationManager(std::make_unique<QtPositionSource>(), parent)
{}

LocationManager::LocationManager(std::unique_ptr<PositionSource> source, QObject *parent)
    : QObject(parent)
    , m_manager(source.release())
{
    // Ownership moves from the unique_ptr into Qt's parent tree, so deleting this object deletes
    // the source and the defaulted destructor needs nothing more.
    m_manager->setParent(this);

    // Each report is handled in a task of its own on this object's thread.
    connect(m_manager, &PositionSource::authorizationChanged, this,
            &LocationManager::authorizationChanged, Qt::QueuedConnection);
    connect(m_manager, &PositionSource::locationsUpdated, this,
            [this](const QList<PositionSource::Fix> &fixes) {
                // The fixes are copied into the posted call, so the list it handles outlives the
                // source's emission of it.
                QMetaObject::invokeMethod(
                    this, [this, fixes] { locationsUpdated(fixes); }, Qt::QueuedConnection);
            });
    connect(m_manager, &PositionSource::failed, this,
            [this](const PositionSource::Failure &failure) {
                QMetaObject::invokeMethod(
                    this, [this, failure] { failed(failure); }, Qt::QueuedConnection);
            });

    // Creation never asks for permission; it only takes up what is decided.
    switch (m_manager->authorization()) {
    case Authorization::Denied:
        setDenied(true);
        break;
    // Already allowed at creation: updating starts, but unlike request() no single fix is asked
    // for.
    case Authorization::Authorized:
        setAuthorized(true);
        m_manager->startUpdatingLocation();
        break;
    case Authorization::NotDetermined:
        break;
    }
}

LocationManager::~LocationManager() = default;

void LocationManager::request()
{
    // A new request starts without the previous error text.
    setLastError(std::nullopt);
    if (m_manager->authorization() == Authorization::NotDetermined) {
        // Always-authorization is asked for only when the when-in-use request leaves the system
        // still undecided.
        m_manager->requestWhenInUseAuthorization();
        if (m_manager->authorization() == Authorization::NotDetermined)
            m_manager->requestAlwaysAuthorization();
    }
    switch (m_manager->authorization()) {
    case Authorization::Denied:
        setAuthorized(false);
        setDenied(true);
        break;
    case Authorization::Authorized:
        setAuthorized(true);
        setDenied(false);
        m_manager->startUpdatingLocation();
        m_manager->requestLocation();
        break;
    case Authorization::NotDetermined:
        // The answer comes through authorizationChanged().
        break;
    }
}

void LocationManager::authorizationChanged()
{
    switch (m_manager->authorization()) {
    case Authorization::Denied:
        setAuthorized(false);
        setDenied(true);
        // Only this path gives a denial a message; request() finding Denied sets the flags alone.
        setLastError(u"Location permission denied"_s);
        break;
    case Authorization::Authorized:
        setAuthorized(true);
        setDenied(false);
        setLastError(std::nullopt);
        m_manager->startUpdatingLocation();
        m_manager->requestLocation();
        break;
    case Authorization::NotDetermined:
        setAuthorized(false);
        setDenied(false);
        break;
    }
}

void LocationManager::locationsUpdated(const QList<PositionSource::Fix> &fixes)
{
    if (fixes.isEmpty())
        return;
    const PositionSource::Fix &latest = fixes.last();
    // Example: a fix of 2,500 m stops updating, while one of 5,000 m or of -1 still moves the
    // coordinate and updating goes on.
    setCoordinate(latest.coordinate);
    setLastError(std::nullopt);
    // A fix of unknown (negative) or worse accuracy is shown, and the search goes on.
    if (latest.horizontalAccuracy >= 0 && latest.horizontalAccuracy <= goodEnoughAccuracyMetres)
        m_manager->stopUpdatingLocation();
}

void LocationManager::failed(const PositionSource::Failure &failure)
{
    // A failure can set denied but never clears it or touches authorized; its description always
    // replaces the error text.
    if (failure.denied)
        setDenied(true);
    setLastError(failure.description);
}

void LocationManager::setCoordinate(const QGeoCoordinate &coordinate)
{
    // The first fix always emits, since no coordinate was held before it.
    if (m_coordinate && *m_coordinate == coordinate)
        return;
    m_coordinate = coordinate;
    Q_EMIT coordinateChanged();
}

void LocationManager::setAuthorized(bool authorized)
{
    if (m_authorized == authorized)
        return;
    m_authorized = authorized;
    Q_EMIT authorizedChanged();
}

void LocationManager::setDenied(bool denied)
{
    if (m_denied == denied)
        return;
    m_denied = denied;
    Q_EMIT deniedChanged();
}

void LocationManager::setLastError(const std::optional<QString> &lastError)
{
    // A nullopt and an empty string count as different here, though the lastError property shows
    // both as empty text.
    if (m_lastError == lastError)
        return;
    m_lastError = lastError;
    Q_EMIT lastErrorChanged();
}
