#pragma once

#include "model/BundleModels.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class PositionSource;

// What frames the clock face: the city in the header, the status pills, the
// data-source credits and the clock identifier in the footer, the Learn
// Prayer button's title, and the permission asked before the compass opens.
namespace FaceFrame {

// "MAKKAH"; "—" without a city.
QString cityText(const ClockBundle &bundle);

// The user's title without the spaces around it; "Learn Prayer" (the
// bundle's label) when nothing else is left.
QString learnTitle(const QString &setting, const ClockBundle &bundle);

struct Pill {
    QString title;
    bool ok = false;
    qint64 count = 0;
    // "Prayers: OK", "Alerts: 3", "Weather: —".
    QString text() const;
    QColor textColour() const;
    QColor background() const;
};
// Prayers, weather, alerts, place and the sun picture, left to right. A pill
// reads OK only for what answered: the weather when the bundle has it, the
// alerts and the place lookup as the bundle says of them (a bundle that does
// not say counts as answered), the sun picture as `sunAnswered` says. The
// alerts count only when gathered for `alertsScope`, the range in force:
// those of another range are yet to be asked for ("Alerts: —").
QList<Pill> pills(const ClockBundle &bundle, bool sunAnswered, const QString &alertsScope);

// "Data network: On device · Everywhere"; nothing without sources.
std::optional<QString> networkLine(const ClockBundle &bundle);
// "Weather: Open-Meteo  ·  Alerts: NWS  ·  Prayer/Qibla: …  ·  Moon: NASA";
// nothing without sources.
std::optional<QString> creditsLine(const ClockBundle &bundle);
// "Clock ID: clk-1a2b3c4d".
QString clockLine(const ClockBundle &bundle, const QString &clockId);

// Before the compass opens: asks for the place while the user has not
// answered yet, for always when asking while in use left it open.
void askForCompassPermission(PositionSource &positions);

} // namespace FaceFrame
