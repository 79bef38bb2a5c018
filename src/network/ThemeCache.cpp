#include "network/ThemeCache.h"

#include "network/APIClient.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

using namespace Qt::StringLiterals;

namespace ThemeCache {

namespace {

const QString themeKey = u"adminTheme.v1"_s;
const QString stampKey = u"adminTheme.v1.ts"_s;

} // namespace

std::optional<ThemeConfig> cached()
{
    const QVariant value = Preferences::standard().object(themeKey);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return Json::decode<ThemeConfig>(value.toByteArray());
}

void store(const ThemeConfig &theme)
{
    const std::optional<QByteArray> bytes = Json::encode(theme);
    if (!bytes)
        return;
    Preferences &preferences = Preferences::standard();
    preferences.setData(themeKey, *bytes);
    preferences.setDouble(stampKey, Clock::shared().secondsSince1970());
}

QCoro::Task<std::optional<ThemeConfig>> sync(bool force)
{
    if (!force) {
        const double stamp = Preferences::standard().doubleValue(stampKey);
        if (stamp > 0 && Clock::shared().secondsSince1970() - stamp < freshSeconds) {
            if (auto theme = cached())
                co_return theme;
        }
    }
    if (auto theme = co_await APIClient::fetchTheme()) {
        store(*theme);
        co_return theme;
    }
    co_return cached();
}

} // namespace ThemeCache
