#pragma once

#include <QString>

// Where the application keeps its files. Nothing here creates a folder.
namespace AppPaths {

// $XDG_DATA_HOME/Sorvane: files that belong to the user or that the clock
// rebuilds slowly (recordings, logos, the Qur'an); the temporary folder when
// the system names no data folder.
QString applicationSupport();
// $XDG_CACHE_HOME/Sorvane: files that can be fetched again at any time.
QString caches();

} // namespace AppPaths
