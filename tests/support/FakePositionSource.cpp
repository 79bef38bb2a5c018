/*
 * Implements PositionSource from plain counters and flags. Permission requests change the state
 * only when the test has set an answer, and they emit nothing; only changeAuthorization() signals
 * a change. deliver() and fail() emit their signal at once.
 */
#include "support/FakePositionSource.h"

FakePositionSource::FakePositionSource(Authorization authorization, QObject *parent)
    : PositionSource(parent)
    , m_authorization(authorization)
{}

void FakePositionSource::requestWhenInUseAuthorization()
{
    // No authorizationChanged() here, so a caller sees the answer only by reading authorization()
    // again.
    ++m_whenInUseRequests;
    if (m_hasAnswer)
        m_authorization = m_answer;
}

void FakePositionSource::requestAlwaysAuthorization()
{
    ++m_alwaysRequests;
    if (m_hasAnswer)
        m_authorization = m_answer;
}

void FakePositionSource::startUpdatingLocation()
{
    // Each call counts, even a start while already updating.
    ++m_startCount;
    m_updating = true;
}

void FakePositionSource::stopUpdatingLocation()
{
    ++m_stopCount;
    m_updating = false;
}

void FakePositionSource::requestLocation()
{
    ++m_requestLocationCount;
}

void FakePositionSource::changeAuthorization(Authorization authorization)
{
    m_authorization = authorization;
    Q_EMIT authorizationChanged();
}

void FakePositionSource::deliver(const QList<Fix> &fixes)
{
    Q_EMIT locationsUpdated(fixes);
}

void FakePositionSource::fail(const Failure &failure)
{
    Q_EMIT failed(failure);
}
