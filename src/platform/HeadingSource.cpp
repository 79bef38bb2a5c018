/*
 * Turns QtSensors compass readings into headings and drops those that have not turned far enough
 * since the last one passed on. The constructor only finds a backend, and startUpdatingHeading()
 * switches the sensor on. A sensor error, or a start that fails, marks the source unavailable from
 * then on.
 */
#include "platform/HeadingSource.h"

#include <QCompass>

#include <algorithm>
#include <cmath>

HeadingSource::~HeadingSource() = default;

bool HeadingFilter::passes(double heading)
{
    if (m_last) {
        // For example, 359 and 3 give 356 here, and the shorter way round, min(356, 4), gives 4.
        double turn = std::fmod(std::abs(heading - *m_last), 360.0);
        turn = std::min(turn, 360.0 - turn);
        // With 0 degrees every heading passes, since a turn is never below 0.
        if (turn < m_degrees)
            return false;
    }
    // Only a heading that passes becomes the new reference, so small steps still pass once their
    // total reaches the threshold.
    m_last = heading;
    return true;
}

SensorHeadingSource::SensorHeadingSource(QObject *parent)
    : HeadingSource(parent)
    , m_compass(std::make_unique<QCompass>())
{
    // Connecting only finds a backend; the sensor stays off until started.
    m_connected = m_compass->connectToBackend();
    connect(m_compass.get(), &QSensor::readingChanged, this, &SensorHeadingSource::readingChanged);
    // A backend that cannot reach its device (iio-sensor-proxy without the
    // service) reports an error: from then on there is no compass.
    connect(m_compass.get(), &QSensor::sensorError, this, [this] { m_failed = true; });
}

SensorHeadingSource::~SensorHeadingSource() = default;

bool SensorHeadingSource::headingAvailable() const
{
    return m_connected && !m_failed;
}

void SensorHeadingSource::startUpdatingHeading()
{
    if (headingAvailable() && !m_compass->isActive())
        m_failed = !m_compass->start();
}

HeadingSource::Reading SensorHeadingSource::readingFrom(double azimuth, double calibrationLevel)
{
    // A non-finite azimuth gives the default Reading, whose accuracy of -1 marks it unusable.
    if (!std::isfinite(azimuth))
        return {};
    const double level
        = std::isfinite(calibrationLevel) ? std::clamp(calibrationLevel, 0.0, 1.0) : 0.0;
    return {
        .headingAccuracy = (1.0 - level) * 180.0, .trueHeading = -1, .magneticHeading = azimuth};
}

void SensorHeadingSource::readingChanged()
{
    const QCompassReading *reading = m_compass->reading();
    if (!reading)
        return;
    const Reading heading = readingFrom(reading->azimuth(), reading->calibrationLevel());
    // Unusable readings skip the filter, so they are emitted without moving its reference heading.
    if (heading.headingAccuracy >= 0 && !m_filter.passes(heading.magneticHeading))
        return;
    Q_EMIT headingUpdated(heading);
}
