#pragma once

#include "support/FakeHeadingSource.h"
#include "support/FakePositionSource.h"
#include "support/VirtualClock.h"
#include "tools/DeviceHeading.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>

// A DeviceHeading over a fake position service and a fake compass, on a
// virtual clock the test moves.
struct CompassRig {
    using Authorization = PositionSource::Authorization;

    explicit CompassRig(Authorization authorization = Authorization::Authorized,
                        bool hasCompass = true)
    {
        auto ownedPositions = std::make_unique<FakePositionSource>(authorization);
        auto ownedHeadings = std::make_unique<FakeHeadingSource>(hasCompass);
        positions = ownedPositions.get();
        headings = ownedHeadings.get();
        device
            = std::make_unique<DeviceHeading>(std::move(ownedPositions), std::move(ownedHeadings));
    }

    // Settle watches still asleep end before the clock goes.
    ~CompassRig() { clock.advance(std::chrono::minutes(1)); }

    // Lets the tasks the sources' reports started run.
    static void settle() { QCoreApplication::processEvents(); }

    void read(double accuracy, double trueHeading, double magneticHeading)
    {
        headings->deliver({.headingAccuracy = accuracy,
                           .trueHeading = trueHeading,
                           .magneticHeading = magneticHeading});
        settle();
    }
    // A true heading, as a compass with a known declination gives it.
    void face(double heading) { read(5, heading, heading); }

    void locate(double lat, double lon, double accuracy = 20)
    {
        positions->deliver(
            {{.coordinate = QGeoCoordinate(lat, lon), .horizontalAccuracy = accuracy}});
        settle();
    }

    VirtualClock clock;
    FakePositionSource *positions = nullptr;
    FakeHeadingSource *headings = nullptr;
    std::unique_ptr<DeviceHeading> device;
};
