// The dial logo and the theme, merged into the bundle on screen.

#include "engine/ClockViewModel.h"

#include "network/LogoDiskCache.h"
#include "network/NoStreetViewDiskCache.h"
#include "network/ThemeCache.h"
#include "settings/AppSettings.h"

void ClockViewModel::mergeBranding(const Branding &branding)
{
    // Every view watches the bundle: an unchanged branding is not news.
    if (!m_bundle.isValid() || m_bundle->branding == branding)
        return;
    ClockBundle updated = *m_bundle;
    updated.branding = branding;
    publish(std::move(updated));
}

void ClockViewModel::pickLogoForSession(AppSettings &settings, bool force)
{
    pickLogoForSessionAsync(settings, force);
}

QCoro::Task<> ClockViewModel::pickLogoForSessionAsync(AppSettings &settings, bool force)
{
    if (const std::optional<Branding> cached = co_await LogoDiskCache::shared().cachedBranding()) {
        mergeBranding(*cached);
        co_await applyDialLogo(*cached, settings, force);
        co_return;
    }
    if (m_bundle.isValid() && m_bundle->branding && m_bundle->branding->logoAvailable) {
        co_await applyDialLogo(*m_bundle->branding, settings, force);
        co_return;
    }
    if (force)
        setDialLogoURL(QUrl());
}

QCoro::Task<> ClockViewModel::applyDialLogo(Branding branding, AppSettings &settings, bool force)
{
    // One logo per opening of the window, unless asked to pick again.
    if (!force && m_logoSessionPicked && !m_dialLogoURL.isEmpty())
        co_return;
    const qint64 rotateIndex = settings.logoRotateIndex();
    const std::optional<LogoDiskCache::DialPick> pick
        = co_await LogoDiskCache::shared().dialFileURL(branding, rotateIndex);
    if (!pick)
        co_return;
    m_logoSessionPicked = true;
    setDialLogoURL(QUrl::fromLocalFile(pick->url));
    if (branding.rotateLogos.value_or(false))
        settings.setLogoRotateIndex(int(pick->nextIndex));
}

QCoro::Task<> ClockViewModel::syncDialLogos(AppSettings &settings, bool force)
{
    const qint64 hours = settings.geoRefreshHours();
    // Both caches are asked at once; each answers in its own time.
    QCoro::Task<std::optional<Branding>> logos = LogoDiskCache::shared().sync(force, hours);
    QCoro::Task<bool> picture = NoStreetViewDiskCache::shared().sync(force, hours);
    const std::optional<Branding> branding = co_await std::move(logos);
    co_await std::move(picture);

    if (!branding) {
        co_await pickLogoForSessionAsync(settings, false);
        co_return;
    }
    mergeBranding(*branding);
    if (force)
        m_logoSessionPicked = false;
    co_await applyDialLogo(*branding, settings, force);
}

QCoro::Task<> ClockViewModel::syncTheme(bool force)
{
    std::optional<ThemeConfig> theme = co_await ThemeCache::sync(force);
    if (!theme)
        theme = ThemeCache::cached();
    const ThemeConfig inForce = theme.value_or(ThemeCache::defaults());
    // Every view watches the bundle: an unchanged theme is not news.
    if (!m_bundle.isValid() || m_bundle->theme == inForce)
        co_return;
    ClockBundle updated = *m_bundle;
    updated.theme = inForce;
    publish(std::move(updated));
}
