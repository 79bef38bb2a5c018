/*
 * Holds a ClockBundle reference and optional AppSettings. The setters store their input, emit a
 * signal and call refresh(), and the watched settings changes call refresh() too.
 */
#include "engine/BundleView.h"

#include "ui/FaceLook.h"
#include "model/DisplayFormat.h"

BundleView::BundleView(QObject *parent)
    : QObject(parent)
{}

BundleView::~BundleView() = default;

void BundleView::setBundle(const BundleRef &bundle)
{
    if (bundle == m_bundle)
        return;
    // Direction is read before and after the swap, so lookChanged() fires only when it flips.
    const bool wasRightToLeft = rightToLeft();
    m_bundle = bundle;
    Q_EMIT bundleChanged();
    if (rightToLeft() != wasRightToLeft)
        Q_EMIT lookChanged();
    refresh();
}

void BundleView::setSettings(AppSettings *settings)
{
    if (settings == m_settings)
        return;
    // The previous settings' connections are dropped first, so that object stops triggering
    // refresh().
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_settings = settings;
    if (settings) {
        for (auto changed :
             {&AppSettings::unitsModeChanged, &AppSettings::use24HourClockChanged,
              &AppSettings::learnAdhanButtonTitleChanged, &AppSettings::clockIdChanged,
              &AppSettings::alertsScopeChanged})
            m_watches.append(connect(settings, changed, this, &BundleView::refresh));
    }
    Q_EMIT settingsChanged();
    refresh();
}

bool BundleView::rightToLeft() const
{
    return shown().rtl;
}

const ClockBundle &BundleView::shown() const
{
    // An invalid reference yields one shared default bundle, so a reference is always returned.
    static const ClockBundle none;
    return m_bundle.isValid() ? *m_bundle : none;
}

bool BundleView::metric() const
{
    // Without settings, each getter falls back: DisplayFormat's metric choice, the "city" scope, a
    // 12-hour clock, and no title.
    return m_settings ? m_settings->effectiveMetric() : DisplayFormat::effectiveMetric(QString());
}

QString BundleView::alertsScope() const
{
    return m_settings ? m_settings->alertsScope() : QStringLiteral("city");
}

bool BundleView::use24Hour() const
{
    return m_settings && m_settings->use24HourClock();
}

QString BundleView::learnAdhanButtonTitle() const
{
    return m_settings ? m_settings->learnAdhanButtonTitle() : QString();
}

QVariantMap BundleView::forScript(const QVariantMap &look) const
{
    return FaceLook::forScript(look, rightToLeft());
}
