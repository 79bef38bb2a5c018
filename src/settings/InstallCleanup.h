#pragma once

#include "settings/AppSettings.h"

#include <QString>
#include <QStringList>

// Starts every new build, and every change of server, from a clean local
// state: once per build number and server host it removes the caches and
// every preference except a few durable ones (the identifiers, the consent,
// the fixed address with the last known place, the display name, the maps
// key). The user's
// own adhan recordings and the private keychain file are kept. Runs before
// the settings store reads anything.
namespace InstallCleanup {

// `keychain` is what the keychain holds; the result is what it holds after
// the clean-up (which hands the identifiers it keeps to the keychain without
// waiting for it).
AppSettings::KeychainIdentity runIfNeededBeforeSettingsLoad(AppSettings::KeychainIdentity keychain);

// The build number this clean-up compares (from the build; "0" when none).
QString currentBuildNumber();
// The host of the maker's server, or its whole text when it has no host.
QString currentServerHost();

// Setting names whose stored values survive, under their bare name or as
// the last part of any scoped key.
const QStringList &durableSuffixes();
bool isDurableKey(const QString &key);

} // namespace InstallCleanup
