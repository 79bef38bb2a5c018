#pragma once

#include "model/SideRecords.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The server's last theme, kept with its time stamp in the cache store
// ("adminTheme.v1") so it is there at once, also offline. The server is
// asked again at most every 15 minutes unless forced.
namespace ThemeCache {

inline constexpr double freshSeconds = 900;
// Its entry in the cache store (earlier builds: the same key in the
// settings file, the stamp under "adminTheme.v1.ts").
inline const QString entryKey = QStringLiteral("adminTheme.v1");

// What the clock uses for every field a cached or served theme leaves out.
ThemeConfig defaults();
// The stored theme; none when absent or undecodable.
std::optional<ThemeConfig> cached();
// Stores the theme with the current time.
void store(const ThemeConfig &theme);
// The theme to use: the stored one while fresh, else the server's (stored),
// else the stored one whatever its age; none when there is nothing at all.
QCoro::Task<std::optional<ThemeConfig>> sync(bool force);

} // namespace ThemeCache
