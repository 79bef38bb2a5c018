#include "platform/PositionSource.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(PositionSource, MachineWithoutALocationServiceCountsAsDenied)
{
    TempHome home;
    const QByteArray previous = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // No system bus to reach: GeoClue cannot answer, whatever plugin Qt picks.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home.path()) + "/no-bus");
    QtPositionSource source;
    EXPECT_EQ(source.authorization(), PositionSource::Authorization::Denied);
    // Asking for positions from a missing service does nothing, and nothing breaks.
    source.requestWhenInUseAuthorization();
    source.startUpdatingLocation();
    source.requestLocation();
    source.stopUpdatingLocation();
    EXPECT_EQ(source.authorization(), PositionSource::Authorization::Denied);
    if (previous.isEmpty())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", previous);
}
