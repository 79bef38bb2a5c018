/*
 * Builds the data and cache folder paths under the system's standard locations, both ending in
 * "Sorvane".
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

namespace {

QString underOrTemp(QStandardPaths::StandardLocation location)
{
    QString base = QStandardPaths::writableLocation(location);
    // With no standard location the temporary folder is used, so a path is returned in every case.
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/Sorvane");
}

} // namespace

QString applicationSupport()
{
    return underOrTemp(QStandardPaths::GenericDataLocation);
}

QString caches()
{
    return underOrTemp(QStandardPaths::GenericCacheLocation);
}

} // namespace AppPaths
