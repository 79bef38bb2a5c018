#pragma once

#include <QObject>

#include <memory>
#include <optional>

class QCompass;

// The device's compass: whether it has one, and a stream of headings once
// started. Signals come on the thread that owns the source.
class HeadingSource : public QObject
{
    Q_OBJECT

public:
    struct Reading {
        // Largest expected error in degrees; negative when the reading is unusable.
        double headingAccuracy = -1;
        // Degrees clockwise from true north; negative when the device cannot tell.
        double trueHeading = -1;
        // Degrees clockwise from magnetic north.
        double magneticHeading = 0;
    };

    using QObject::QObject;
    ~HeadingSource() override;

    virtual bool headingAvailable() const = 0;
    // A new heading is reported only once it differs from the last reported
    // one by at least this many degrees.
    virtual void setHeadingFilter(double degrees) = 0;
    virtual void startUpdatingHeading() = 0;

Q_SIGNALS:
    void headingUpdated(const HeadingSource::Reading &reading);
};

// Passes a heading on only after it turned by at least `degrees` since the
// last one passed on, measured around the circle (359 to 3 is 4 degrees).
class HeadingFilter
{
public:
    explicit HeadingFilter(double degrees = 0)
        : m_degrees(degrees)
    {}

    void setDegrees(double degrees) { m_degrees = degrees; }
    bool passes(double heading);

private:
    double m_degrees;
    std::optional<double> m_last;
};

// The machine's compass through QtSensors. Most desktops have none; laptops
// and tablets with a magnetometer report one through iio-sensor-proxy. The
// sensor gives the azimuth from magnetic north only, so every reading is a
// magnetic one; its calibration level (0 to 1) becomes the accuracy, from
// 180 degrees for an uncalibrated sensor down to 0.
class SensorHeadingSource final : public HeadingSource
{
    Q_OBJECT

public:
    explicit SensorHeadingSource(QObject *parent = nullptr);
    ~SensorHeadingSource() override;

    bool headingAvailable() const override;
    void setHeadingFilter(double degrees) override { m_filter.setDegrees(degrees); }
    void startUpdatingHeading() override;

    // What one sensor reading means as a heading.
    static Reading readingFrom(double azimuth, double calibrationLevel);

private:
    void readingChanged();

    std::unique_ptr<QCompass> m_compass;
    bool m_connected = false;
    bool m_failed = false;
    HeadingFilter m_filter;
};
