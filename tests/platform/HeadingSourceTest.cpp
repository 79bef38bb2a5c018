/*
 * Tests the compass heading path: HeadingFilter, which lets a heading through only when it is at
 * least a set number of degrees from the last one it let through, measured around the circle, and
 * SensorHeadingSource, which turns QtSensors compass readings into HeadingSource::Reading values.
 * A test backend takes the place of hardware. It is registered for the compass sensor type while a
 * RegisteredCompass lives, and it exposes its latest instance through a static pointer so the test
 * can push readings into it. The source must be started before readings flow, and starting it
 * twice starts the backend once.
 */
#include "platform/HeadingSource.h"

#include <QCompass>
#include <QSensorBackend>
#include <QSensorBackendFactory>
#include <QSensorManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A compass backend the test drives, in place of a magnetometer.
class TestCompassBackend final : public QSensorBackend
{
public:
    // setReading gives the sensor a reading object that the backend keeps and updates in place;
    // addDataRate declares a rate range of 1 to 100 that the sensor can accept.
    explicit TestCompassBackend(QSensor *sensor)
        : QSensorBackend(sensor)
        , m_reading(setReading<QCompassReading>(nullptr))
    {
        addDataRate(1, 100);
        // Stored so the test can reach the backend that QtSensors creates through the factory; the
        // destructor clears it.
        current = this;
    }
    ~TestCompassBackend() override { current = nullptr; }

    // Counts starts so the test can check that a second startUpdatingHeading does not start the
    // sensor again.
    void start() override { ++starts; }
    void stop() override {}

    void report(double azimuth, double calibrationLevel)
    {
        m_reading->setAzimuth(azimuth);
        m_reading->setCalibrationLevel(calibrationLevel);
        // Each report moves the timestamp on by one, so consecutive readings differ.
        m_reading->setTimestamp(m_reading->timestamp() + 1);
        // Tells the QSensor a reading is ready; the test counts the emitted headings right after
        // this, with no event loop turn in between.
        newReadingAvailable();
    }

    static inline TestCompassBackend *current = nullptr;
    int starts = 0;

private:
    QCompassReading *m_reading;
};

class TestCompassFactory final : public QSensorBackendFactory
{
public:
    QSensorBackend *createBackend(QSensor *sensor) override
    {
        return new TestCompassBackend(sensor);
    }
};

// A compass on this machine for as long as it lives.
struct RegisteredCompass {
    RegisteredCompass()
    {
        // Registers the factory under a fixed identifier, so compass sensors created while this
        // object lives get a TestCompassBackend.
        QSensorManager::registerBackend(QCompass::sensorType, identifier, &factory);
    }
    ~RegisteredCompass() { QSensorManager::unregisterBackend(QCompass::sensorType, identifier); }

    static constexpr const char *identifier = "sorvane.test.compass";
    TestCompassFactory factory;
};

} // namespace

// Trace with 5 degrees: 104 is 4 from the last passed 100, so it is held back; 105 passes and
// becomes the base; 101 is 4 away and is held; 100 is 5 away and passes; 358 passes; 2 is 4 from
// 358 across 0 and is held; 3 is 5 away and passes; 183 is 180 away and passes.
TEST(HeadingFilter, PassesOnlyTurnsOfTheSetSizeMeasuredAroundTheCircle)
{
    HeadingFilter filter(5);
    const struct {
        double heading;
        bool passes;
    } steps[] = {{100, true}, {104, false}, {105, true}, {101, false}, {100, true},
                 {358, true}, {2, false},   {3, true},   {183, true}};
    for (const auto &step : steps)
        EXPECT_EQ(filter.passes(step.heading), step.passes) << step.heading;
}

// Accuracy follows (1 - level) * 180, kept within 0 to 180: level 0.5 gives 90, level 7 gives 0,
// level -1 gives 180.
TEST(SensorHeadingSource, ReadingsAreMagneticWithTheCalibrationAsAccuracy)
{
    const struct {
        double azimuth;
        double level;
        double accuracy;
    } cases[] = {{87, 1, 0}, {87, 0.5, 90}, {87, 0, 180}, {87, 7, 0}, {87, -1, 180}};
    for (const auto &c : cases) {
        const HeadingSource::Reading reading = SensorHeadingSource::readingFrom(c.azimuth, c.level);
        EXPECT_DOUBLE_EQ(reading.headingAccuracy, c.accuracy) << c.level;
        EXPECT_LT(reading.trueHeading, 0) << "no true north without a declination";
        EXPECT_EQ(reading.magneticHeading, 87);
    }
    EXPECT_LT(SensorHeadingSource::readingFrom(std::numeric_limits<double>::quiet_NaN(), 1)
                  .headingAccuracy,
              0)
        << "an azimuth that is not a number is unusable";
}

// Runs only where no compass backend is registered. The source then reports no heading, and asking
// for updates does not change that.
TEST(SensorHeadingSource, AMachineWithoutACompassHasNoHeading)
{
    if (!QSensor::sensorsForType(QCompass::sensorType).isEmpty())
        GTEST_SKIP() << "this machine has a compass";
    SensorHeadingSource source;
    EXPECT_FALSE(source.headingAvailable());
    source.startUpdatingHeading();
    EXPECT_FALSE(source.headingAvailable());
}

// With a filter of 5: 10 passes, 13 is within 5 of it and is held, and 16 is 6 from 10 and passes
// with accuracy (1 - 0.75) * 180 = 45. That makes two signals.
TEST(SensorHeadingSource, ReportsTheCompassPastItsFilter)
{
    RegisteredCompass compass;
    SensorHeadingSource source;
    ASSERT_TRUE(source.headingAvailable());
    source.setHeadingFilter(5);
    QSignalSpy readings(&source, &HeadingSource::headingUpdated);
    source.startUpdatingHeading();
    // A second start must not start the backend again.
    source.startUpdatingHeading();
    ASSERT_TRUE(TestCompassBackend::current);
    EXPECT_EQ(TestCompassBackend::current->starts, 1) << "started once";

    TestCompassBackend::current->report(10, 1);
    TestCompassBackend::current->report(13, 1);
    TestCompassBackend::current->report(16, 0.75);
    ASSERT_EQ(readings.count(), 2);
    const auto last = readings.last().at(0).value<HeadingSource::Reading>();
    EXPECT_EQ(last.magneticHeading, 16);
    EXPECT_DOUBLE_EQ(last.headingAccuracy, 45);
}
