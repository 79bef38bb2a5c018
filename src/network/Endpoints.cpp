/*
 * Gives the base address of each outside service. That is the trimmed value of
 * SORVANE_ENDPOINT_<NAME> when it is not empty, else the built-in address, and the environment is
 * read again on every call. resolve then joins a path and query onto such a base.
 */
#include "network/Endpoints.h"

#include <QtGlobal>

namespace Endpoints {

namespace {

QUrl base(const char *name, const char *builtIn)
{
    const QByteArray variable = QByteArray("SORVANE_ENDPOINT_") + name;
    // A value made only of whitespace trims to empty and so counts as unset.
    const QString overridden = qEnvironmentVariable(variable.constData()).trimmed();
    return QUrl(overridden.isEmpty() ? QString::fromUtf8(builtIn) : overridden);
}

} // namespace

QUrl server()
{
    return base("SERVER", SORVANE_SERVER_BASE_URL);
}
QUrl openMeteo()
{
    return base("OPENMETEO", "https://api.open-meteo.com");
}
QUrl weatherGov()
{
    return base("WEATHERGOV", "https://api.weather.gov");
}
QUrl environmentCanada()
{
    return base("ENVCANADA", "https://api.weather.gc.ca");
}
QUrl usgs()
{
    return base("USGS", "https://earthquake.usgs.gov");
}
QUrl nasaSdo()
{
    return base("NASASDO", "https://sdo.gsfc.nasa.gov");
}
QUrl googleMaps()
{
    return base("GOOGLEMAPS", "https://maps.googleapis.com");
}
QUrl alQuranCloud()
{
    return base("ALQURAN", "https://api.alquran.cloud");
}
QUrl planetarium()
{
    return base("PLANETARIUM", "https://theskylive.com");
}

QUrl resolve(const QUrl &base, const QString &pathAndQuery)
{
    if (base.isEmpty())
        return {};
    // Keep any path the base carries: "http://host/prefix" + "/v1/x" is
    // "http://host/prefix/v1/x", never "http://host/v1/x".
    QString prefix = base.toString();
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    QString tail = pathAndQuery;
    if (!tail.startsWith(u'/'))
        tail.prepend(u'/');
    return QUrl(prefix + tail);
}

} // namespace Endpoints
