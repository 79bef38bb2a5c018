/*
 * Turns the bundle's alerts into what the alerts panel shows. Each alert gets a mark and a
 * one-line summary, worded with the bundle's labels. The ticker joins these into segments. The
 * helpers also decide whether the list belongs to the alert range in force and, if not, which
 * quiet line applies.
 */
#include "face/AlertTicker.h"

#include "local/LocalAlerts.h"
#include "model/DisplayFormat.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace AlertTicker {

namespace {

// Between an alert's head and its details.
const QString dash = u" \u2014 "_s;
// Between the details of an earthquake summary.
const QString dot = u" \u00B7 "_s;

// The distance figure of the face's distance format, without its unit.
QString distanceFigure(double km, bool metric)
{
    const QString text = DisplayFormat::distance(km, metric);
    const QString unit = metric ? u" km"_s : u" mi"_s;
    // "12.5 km" becomes "12.5" so the label after it can supply the words. Text without the unit
    // suffix is kept whole.
    return text.endsWith(unit) ? text.chopped(unit.size()) : text;
}

QString earthquakeSummary(const Alert &alert, const ClockBundle &bundle, bool metric)
{
    QString head = bundle.label(u"earthquake"_s);
    // The magnitude is shown with one decimal, so 5.27 becomes "M5.3". A missing or non-finite
    // value leaves the head bare.
    if (alert.magnitude && std::isfinite(*alert.magnitude))
        head += u" M"_s + QString::asprintf("%.1f", *alert.magnitude);

    QStringList details;
    if (alert.place)
        details.append(*alert.place);
    if (alert.distanceKm && std::isfinite(*alert.distanceKm)) {
        // Metric uses the bundle's "km_away" label; miles use fixed English text.
        details.append(distanceFigure(*alert.distanceKm, metric) + u' '
                       + (metric ? bundle.label(u"km_away"_s) : u"mi away"_s));
    }
    const QString joined = details.join(dot);
    // With no place and no usable distance, the head stands alone, without a dash.
    return joined.isEmpty() ? head : head + dash + joined;
}

} // namespace

bool isUrgent(const Alert &alert)
{
    // An explicit flag decides even when false: a "Severe" alert flagged false is not urgent.
    if (alert.emergency)
        return *alert.emergency;
    return alert.severity == u"Severe"_s || alert.severity == u"Extreme"_s;
}

bool isEarthquake(const Alert &alert)
{
    return alert.type == u"earthquake"_s;
}

bool anyUrgent(const QList<Alert> &alerts)
{
    return std::any_of(alerts.cbegin(), alerts.cend(), isUrgent);
}

QString mark(const Alert &alert)
{
    // An earthquake keeps its own mark whether or not it is urgent.
    if (isEarthquake(alert))
        return u"\u3030\uFE0F"_s;
    return isUrgent(alert) ? u"\U0001F534"_s : u"\U0001F7E0"_s;
}

QString summary(const Alert &alert, const ClockBundle &bundle, bool metric)
{
    QString line;
    if (isEarthquake(alert)) {
        line = earthquakeSummary(alert, bundle, metric);
    } else if (alert.event && alert.headline && !alert.headline->isEmpty()
               && *alert.headline != *alert.event) {
        line = *alert.event + dash + *alert.headline;
    } else {
        // Falls back to the event, then the headline, then "Alert".
        line = alert.event.value_or(alert.headline.value_or(u"Alert"_s));
    }
    // Outside texts may hold line breaks; the ticker is one line.
    return line.simplified();
}

QString separator()
{
    return u"      \u2022      "_s;
}

QList<Segment> segments(const QList<Alert> &alerts, const ClockBundle &bundle, bool metric)
{
    QList<Segment> list;
    // Only the first segment has afterSeparator false.
    for (const Alert &alert : alerts)
        list.append({mark(alert), summary(alert, bundle, metric), !list.isEmpty()});
    if (list.size() == 1)
        list.append({list.first().mark, list.first().summary, true});
    return list;
}

QString text(const QList<Segment> &segments)
{
    QString line;
    for (const Segment &segment : segments) {
        if (segment.afterSeparator)
            line += separator();
        line += segment.mark + u' ' + segment.summary;
    }
    return line;
}

QColor urgentColour()
{
    return QColor::fromRgbF(1.00f, 0.27f, 0.23f);
}

QColor calmColour()
{
    return QColor::fromRgbF(1.00f, 0.62f, 0.04f);
}

QColor emergencyColour()
{
    return urgentColour();
}

bool ofRangeInForce(const ClockBundle &bundle, const QString &scopeInForce)
{
    // The range setting is normalized before the compare. A bundle with no scope never counts as
    // in force.
    return bundle.alertsScope && *bundle.alertsScope == LocalAlerts::normalizeScope(scopeInForce);
}

QList<Alert> alertsInForce(const ClockBundle &bundle, const QString &scopeInForce)
{
    return ofRangeInForce(bundle, scopeInForce) ? bundle.alerts : QList<Alert>();
}

Quiet quiet(const ClockBundle &bundle, const QString &scopeInForce)
{
    // A list gathered for another range says nothing of this one, however
    // empty or full it is.
    if (!ofRangeInForce(bundle, scopeInForce))
        return Quiet::Checking;
    // Unchecked only when the bundle records an answer whose alerts part is false. A bundle
    // without an answer record reads as NoAlerts.
    if (bundle.answered && bundle.answered->alerts == false)
        return Quiet::Unchecked;
    return Quiet::NoAlerts;
}

QString quietLabel(Quiet quiet)
{
    if (quiet == Quiet::NoAlerts)
        return u"no_alerts"_s;
    return quiet == Quiet::Checking ? u"alerts_checking"_s : u"alerts_unchecked"_s;
}

} // namespace AlertTicker
