#pragma once

#include "model/BundleModels.h"

#include <QColor>
#include <QList>
#include <QString>

// What the alerts panel says about the day's weather alerts and earthquakes:
// which are urgent, the one-line summary of each and the ticker that runs
// through all of them in the bundle's order.
namespace AlertTicker {

// Its flag says so, or, without a flag, its severity is "Severe" or "Extreme".
bool isUrgent(const Alert &alert);
bool isEarthquake(const Alert &alert);
bool anyUrgent(const QList<Alert> &alerts);

// The mark before a summary: "〰️" an earthquake, "🔴" urgent, "🟠" the rest.
QString mark(const Alert &alert);

// "Earthquake M5.3 — 20 km N of Town · 12.5 km away"; "Flood Warning — the
// headline"; "Alert" for an alert that names nothing.
QString summary(const Alert &alert, const ClockBundle &bundle, bool metric);

// Between two segments of the ticker: a bullet with six spaces either side.
QString separator();

struct Segment {
    QString mark;
    QString summary;
    bool afterSeparator = false; // every segment but the first
};
// One segment per alert of `alerts`, worded with the bundle's labels; a lone
// alert twice, so it never scrolls alone.
QList<Segment> segments(const QList<Alert> &alerts, const ClockBundle &bundle, bool metric);
// The segments as one line: mark, space, summary, joined by the separator.
QString text(const QList<Segment> &segments);

// Whether the bundle's alerts were gathered for the range in force
// (`scopeInForce` is the alert range setting as it stands). A bundle that
// does not say which range they are of is of none.
bool ofRangeInForce(const ClockBundle &bundle, const QString &scopeInForce);
// The bundle's alerts when they are of the range in force, else none: the
// alerts of another range, wider or narrower, are not this one's, and are
// not shown as if they were until a load asks for this range.
QList<Alert> alertsInForce(const ClockBundle &bundle, const QString &scopeInForce);

// What the line without alerts of the range in force may say.
enum class Quiet {
    // The alerts of the range in force were asked for (or read from a fresh
    // answer) and none came: "No active alerts".
    NoAlerts,
    // The bundle's alerts, none or some, are of another range, or it does
    // not say which: those of the range in force are yet to come.
    Checking,
    // The services did not answer and no fresh answer was kept.
    Unchecked,
};
// `scopeInForce` is the alert range setting as it stands.
Quiet quiet(const ClockBundle &bundle, const QString &scopeInForce);
// The label key of that line's text.
QString quietLabel(Quiet quiet);

// The accent of the alerts bar: red when any alert is urgent, else orange.
QColor urgentColour();
QColor calmColour();
// Red, for the emergency banner.
QColor emergencyColour();

} // namespace AlertTicker
