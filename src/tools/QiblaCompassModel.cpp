#include "tools/QiblaCompassModel.h"

#include "local/LocalQibla.h"
#include "model/Theme.h"
#include "tools/CompassAngles.h"
#include "tools/OptionalNumber.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A caller's place at 0, 0 is a place nobody set, not a spot in the ocean.
bool usablePlace(std::optional<double> lat, std::optional<double> lon)
{
    return lat && lon && std::isfinite(*lat) && std::isfinite(*lon)
           && (std::abs(*lat) > 0.001 || std::abs(*lon) > 0.001);
}

} // namespace

QiblaCompassModel::QiblaCompassModel(QObject *parent)
    : QObject(parent)
{}

QiblaCompassModel::~QiblaCompassModel()
{
    detach();
}

void QiblaCompassModel::setLatitude(const QVariant &latitude)
{
    setPlace(OptionalNumber::fromVariant(latitude), m_longitude);
}

void QiblaCompassModel::setLongitude(const QVariant &longitude)
{
    setPlace(m_latitude, OptionalNumber::fromVariant(longitude));
}

void QiblaCompassModel::setPlace(std::optional<double> latitude, std::optional<double> longitude)
{
    // NaN never equals itself, so a NaN handed in twice still counts as new: harmless.
    if (m_latitude == latitude && m_longitude == longitude)
        return;
    m_latitude = latitude;
    m_longitude = longitude;
    Q_EMIT changed();
}

void QiblaCompassModel::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    Q_EMIT changed();
}

void QiblaCompassModel::setHeading(DeviceHeading *heading)
{
    if (m_heading == heading)
        return;
    detach();
    if (m_heading)
        disconnect(m_heading, nullptr, this, nullptr);
    m_heading = heading;
    if (m_heading) {
        connect(m_heading, &DeviceHeading::headingDegreesChanged, this,
                [this] { absorb(m_heading->headingDegrees()); });
        for (auto signal :
             {&DeviceHeading::usesMagneticHeadingChanged, &DeviceHeading::coordinateChanged,
              &DeviceHeading::locationDeniedChanged, &DeviceHeading::locationSettledChanged})
            connect(m_heading, signal, this, &QiblaCompassModel::changed);
    }
    if (m_shown && m_complete)
        attach();
    Q_EMIT headingChanged();
    Q_EMIT changed();
}

void QiblaCompassModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (m_complete) {
        if (m_shown)
            attach();
        else
            detach();
    }
    Q_EMIT shownChanged();
}

void QiblaCompassModel::componentComplete()
{
    m_complete = true;
    if (!m_heading)
        setHeading(&DeviceHeading::shared());
    if (m_shown)
        attach();
}

void QiblaCompassModel::attach()
{
    if (!m_heading || m_attached)
        return;
    m_attached = m_heading;
    m_attached->sheetAppeared();
    absorb(m_attached->headingDegrees());
}

void QiblaCompassModel::detach()
{
    if (m_attached)
        m_attached->sheetDisappeared();
    m_attached = nullptr;
}

std::optional<QiblaCompassModel::Place> QiblaCompassModel::resolvedLocation() const
{
    if (usablePlace(m_latitude, m_longitude))
        return Place{*m_latitude, *m_longitude};
    if (m_heading) {
        if (const auto device = m_heading->coordinate();
            device && std::isfinite(device->latitude()) && std::isfinite(device->longitude()))
            return Place{device->latitude(), device->longitude()};
    }
    return std::nullopt;
}

std::optional<double> QiblaCompassModel::bearing() const
{
    if (const auto place = resolvedLocation())
        return LocalQibla::bearing(place->lat, place->lon);
    return std::nullopt;
}

bool QiblaCompassModel::aimed() const
{
    const auto b = bearing();
    const auto h = currentHeading();
    return b && h && std::abs(CompassAngles::shortestTurn(*h, *b)) < aimedWithinDegrees;
}

QString QiblaCompassModel::primaryDegrees() const
{
    if (aimed())
        return u"Qibla"_s;
    if (const auto h = currentHeading())
        return CompassAngles::degreesText(CompassAngles::normalised(*h));
    if (const auto b = bearing())
        return CompassAngles::degreesText(*b);
    return u"\u2014"_s;
}

QColor QiblaCompassModel::primaryColor() const
{
    return aimed() ? Theme::green() : QColor(Qt::white);
}

QString QiblaCompassModel::primaryCaption() const
{
    const auto b = bearing();
    if (!b) {
        if (m_heading && (m_heading->locationDenied() || m_heading->locationSettled()))
            return u"Location is required."_s;
        return u"Finding your location\u2026"_s;
    }
    const auto h = currentHeading();
    if (!h)
        return u"Qibla "_s + CompassAngles::degreesText(*b) + u' ' + LocalQibla::compassPoint(*b)
               + u" from north"_s;
    if (aimed())
        return u"This is the Qibla"_s;
    const double turn = CompassAngles::shortestTurn(*h, *b);
    return u"The arrow points to the Kaaba. Turn "_s + (turn > 0 ? u"right"_s : u"left"_s) + u' '
           + CompassAngles::degreesText(std::abs(turn)) + u" until it is straight up."_s;
}

std::optional<QString> QiblaCompassModel::detailLine() const
{
    const auto b = bearing();
    if (!b)
        return std::nullopt;
    const QString qibla = u"Qibla is "_s + CompassAngles::degreesText(*b) + u" from north ("_s
                          + LocalQibla::compassPoint(*b) + u')';
    const auto h = currentHeading();
    if (!h)
        return qibla + u". North is up."_s;
    return qibla + u". You are facing "_s + CompassAngles::degreesText(*h) + u' '
           + (m_heading->usesMagneticHeading() ? u"magnetic"_s : u"true"_s) + u'.';
}

void QiblaCompassModel::absorb(std::optional<double> heading)
{
    if (!heading) {
        m_roseHeading.reset();
    } else if (!m_roseHeading) {
        m_roseTurns = CompassAngles::normalised(*heading);
        m_roseHeading = m_roseTurns;
    } else {
        m_roseTurns += CompassAngles::shortestTurn(*m_roseHeading, *heading);
        m_roseHeading = m_roseTurns;
    }
    Q_EMIT changed();
}

std::optional<double> QiblaCompassModel::currentHeading() const
{
    return m_heading ? m_heading->headingDegrees() : std::nullopt;
}

QVariant QiblaCompassModel::latitudeOrNull() const
{
    return OptionalNumber::toVariant(m_latitude);
}

QVariant QiblaCompassModel::longitudeOrNull() const
{
    return OptionalNumber::toVariant(m_longitude);
}

QVariant QiblaCompassModel::bearingOrNull() const
{
    return OptionalNumber::toVariant(bearing());
}

QVariant QiblaCompassModel::roseHeadingOrNull() const
{
    return OptionalNumber::toVariant(m_roseHeading);
}
