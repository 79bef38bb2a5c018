/*
 * Gathers the face's header, status and footer texts from a ClockBundle; each text function reads
 * only the bundle and its arguments, while askForCompassPermission acts on a PositionSource.
 */
#include "face/FaceFrame.h"

#include "face/AlertTicker.h"
#include "model/Theme.h"
#include "platform/PositionSource.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace FaceFrame {

QString cityText(const ClockBundle &bundle)
{
    // An absent city falls back to an em dash; upper-casing applies to both.
    return bundle.location.city.value_or(u"\u2014"_s).toUpper();
}

QString learnTitle(const QString &setting, const ClockBundle &bundle)
{
    const QString trimmed = setting.trimmed();
    // A title of only spaces counts as empty and takes the bundle's label.
    return trimmed.isEmpty() ? bundle.label(u"learn_adhan"_s) : trimmed;
}

QString Pill::text() const
{
    // A count of 1 or more wins over ok, giving "Alerts: 3"; otherwise ok picks OK, else a dash.
    const QString value = count >= 1 ? QString::number(count) : ok ? u"OK"_s : u"\u2014"_s;
    return title + u": "_s + value;
}

QColor Pill::textColour() const
{
    return ok ? Theme::green() : Theme::textMuted();
}

QColor Pill::background() const
{
    QColor c = Theme::green();
    // The same green in both states; only the alpha differs, 0.15 when OK and 0.05 otherwise.
    c.setAlphaF(ok ? 0.15f : 0.05f);
    return c;
}

QList<Pill> pills(const ClockBundle &bundle, bool sunAnswered, const QString &alertsScope)
{
    const auto answered = [&bundle](std::optional<bool> SourceAnswers::*source) {
        // No answered record counts as answered, and within one only an explicit false fails: an
        // unset optional also compares unequal to false.
        return !bundle.answered || (*bundle.answered).*source != false;
    };
    // Alerts gathered for another range give count 0 and a pill that is not OK, whatever the
    // source said.
    const bool alertsInForce = AlertTicker::ofRangeInForce(bundle, alertsScope);
    // The prayers pill always reads OK; the order here is the order on screen.
    return {
        {bundle.label(u"status_prayers"_s), true, 0},
        {bundle.label(u"status_weather"_s), bundle.weather.has_value(), 0},
        {bundle.label(u"status_alerts"_s), alertsInForce && answered(&SourceAnswers::alerts),
         alertsInForce ? bundle.alerts.size() : 0},
        {bundle.label(u"status_geo"_s), answered(&SourceAnswers::geo), 0},
        {u"NASA"_s, sunAnswered, 0},
    };
}

std::optional<QString> networkLine(const ClockBundle &bundle)
{
    if (!bundle.sources)
        return std::nullopt;
    const SourceNetwork &network = bundle.sources->network;
    return bundle.label(u"data_network"_s) + u": "_s + network.nickname + u" \u00B7 "_s
           + network.continent;
}

std::optional<QString> creditsLine(const ClockBundle &bundle)
{
    if (!bundle.sources)
        return std::nullopt;
    const Sources &s = *bundle.sources;
    QString alerts = bundle.label(u"alerts_word"_s) + u": "_s + s.alerts.nickname;
    if (!s.alerts.active)
        alerts += u" ("_s + bundle.label(u"coverage_coming"_s) + u')';
    const QStringList parts = {
        bundle.label(u"weather_word"_s) + u": "_s + s.weather.nickname,
        alerts,
        bundle.label(u"prayer_qibla"_s) + u": "_s + s.prayer.nickname,
        bundle.label(u"moon_word"_s) + u": "_s + (s.moon ? s.moon->nickname : u"NASA"_s),
    };
    return parts.join(u"  \u00B7  "_s);
}

QString clockLine(const ClockBundle &bundle, const QString &clockId)
{
    return bundle.label(u"clock_id"_s) + u": "_s + clockId;
}

void askForCompassPermission(PositionSource &positions)
{
    using Authorization = PositionSource::Authorization;
    // Only an unanswered state asks; once the user has chosen, nothing is asked again.
    if (positions.authorization() != Authorization::NotDetermined)
        return;
    positions.requestWhenInUseAuthorization();
    // If the state still reads undetermined right after the when-in-use request, the always
    // request follows.
    if (positions.authorization() == Authorization::NotDetermined)
        positions.requestAlwaysAuthorization();
}

} // namespace FaceFrame
