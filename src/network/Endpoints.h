#pragma once

#include <QUrl>

// The base address of every outside service, in one place. Each can be
// replaced through the environment variable SORVANE_ENDPOINT_<NAME> (tests
// point them at a fake server; the README lists them).
namespace Endpoints {

// The maker's server: the build's SORVANE_SERVER_BASE_URL, empty when none was
// configured (every request to it then ends at once in its fall-back).
QUrl server();            // SORVANE_ENDPOINT_SERVER
QUrl openMeteo();         // SORVANE_ENDPOINT_OPENMETEO
QUrl weatherGov();        // SORVANE_ENDPOINT_WEATHERGOV: US National Weather Service
QUrl environmentCanada(); // SORVANE_ENDPOINT_ENVCANADA
QUrl usgs();              // SORVANE_ENDPOINT_USGS
QUrl nasaSdo();           // SORVANE_ENDPOINT_NASASDO
QUrl googleMaps();        // SORVANE_ENDPOINT_GOOGLEMAPS
QUrl alQuranCloud();      // SORVANE_ENDPOINT_ALQURAN
QUrl planetarium();       // SORVANE_ENDPOINT_PLANETARIUM: the sky map's web page

// `path` (and query) resolved against a base that may itself carry a path.
QUrl resolve(const QUrl &base, const QString &pathAndQuery);

} // namespace Endpoints
