#pragma once

#include "model/SideRecords.h"

#include <QCoro/QCoroTask>

#include <optional>

// The server's last theme, kept in the preferences ("adminTheme.v1", its time
// stamp under "adminTheme.v1.ts") so it is there at once, also offline. The
// server is asked again at most every 15 minutes unless forced.
namespace ThemeCache {

inline constexpr double freshSeconds = 900;

// The stored theme; none when absent or undecodable.
std::optional<ThemeConfig> cached();
// Stores the theme with the current time.
void store(const ThemeConfig &theme);
// The theme to use: the stored one while fresh, else the server's (stored),
// else the stored one whatever its age; none when there is nothing at all.
QCoro::Task<std::optional<ThemeConfig>> sync(bool force);

} // namespace ThemeCache
