#pragma once

#include <QString>

// The user's own adhan recordings, one per kind ("fajr", "regular"), in a
// folder of the application's own.
namespace AdhanAudioCache {

// <application support>/AdhanAudio, created when missing.
QString storageDir();
// Removes what an older design that downloaded the recordings left behind
// (its manifest and partial downloads); the user's recordings stay.
void purgeLegacyServerCacheArtifacts();

} // namespace AdhanAudioCache
