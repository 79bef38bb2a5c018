#pragma once

#include "local/FixedZone.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTime>

#include <optional>

class QPainter;

// The analog dial: a metallic bezel, a dark face with 60 ticks, 12 hour dots
// and a triangle at twelve, the dial logo, a date window at three o'clock,
// three sweeping hands and a centre cap. Everything is a function of the
// offered size, an instant, the place's zone and the logo, so one frame can
// be drawn, tested and measured on its own.
//
// S is the side of the dial (the smaller side of the offered size), r = S / 2.
// Angles are degrees clockwise from twelve o'clock.
namespace AnalogClock {

// The dial's calendar: the place's fixed offset (hours × 3600, cut to whole
// seconds), or the device's zone for an offset no zone can hold.
class Calendar
{
public:
    static Calendar forOffset(double tzOffsetHours);

    QDate date(const QDateTime &instant) const;
    QTime time(const QDateTime &instant) const;
    // Nothing when the calendar is the device's zone.
    std::optional<FixedZone> fixedZone() const { return m_fixed; }

private:
    QDateTime wall(const QDateTime &instant) const;

    std::optional<FixedZone> m_fixed;
};

Calendar cal(double tzOffsetHours);

// Hours on a 12-hour dial, minutes and seconds, each running on continuously
// (the minutes carry the seconds, the hours the minutes).
struct HandComps {
    double h = 0;
    double m = 0;
    double s = 0;
};
HandComps handComps(const QDateTime &instant, const Calendar &calendar);

struct HandAngles {
    double hour = 0;
    double minute = 0;
    double second = 0;
};
HandAngles angles(const HandComps &comps);

// The dial's square: S by S, centred in the offered size.
QRectF dialRect(const QSizeF &offered);

// One hand, drawn pointing at twelve: `length` above the centre, `tail` below.
struct Hand {
    qreal length = 0;
    qreal width = 0;
    QColor color;
    qreal tail = 0;
};
Hand hourHand(qreal side);
Hand minuteHand(qreal side);
Hand secondHand(qreal side);
// The hand's capsule about the dial centre (the origin), y growing downwards.
QPainterPath handPath(const Hand &hand);

// The twelve o'clock marker: base along the top of `box`, apex at the middle
// of its bottom, so it points at the centre.
QPainterPath triangle(const QRectF &box);

// Tick i of 60 (0 at twelve): every fifth is long and bright.
struct Tick {
    qreal width = 0;  // points, whatever the dial's size
    qreal height = 0; // along the radius
    qreal opacity = 0;
    qreal centreDistance = 0; // from the dial centre to the tick's centre
    qreal angle = 0;
};
Tick tick(int i, qreal side);

// The dial logo: the moon-and-stars emblem when no logo is set, a picture, or
// nothing yet while a remote picture loads. A logo that could not be had
// shows the emblem at text size.
struct Logo {
    enum class Kind { Emblem, Picture, Loading, Failed };
    Kind kind = Kind::Emblem;
    QImage picture;
};

// How far the date window sits right of the centre, and its size.
QRectF dateWindow(qreal side);

// One hand about the dial centre (the origin), pointing at twelve, with its
// shadow; and the rectangle about the origin that the two cover.
void paintHand(QPainter &painter, const Hand &hand);
QRectF handReach(const Hand &hand);
// The centre cap about the origin, and its width.
void paintCap(QPainter &painter, qreal side);
qreal capDiameter(qreal side);

// A whole frame filling `size`.
void clockFace(QPainter &painter, const QSizeF &size, const QDateTime &instant,
               const Calendar &calendar, const Logo &logo);

// The same frame in two parts: everything that stands still for a day (bezel,
// ring, face, markers, logo, date window), and the hands with their cap over it.
void dial(QPainter &painter, const QSizeF &size, int day, const Logo &logo);
void hands(QPainter &painter, const QSizeF &size, const HandAngles &angles);

// How often the dial needs a new frame to move the second hand's tip by
// half a pixel, for a dial `pixelSide` device pixels across: no faster than
// 60 frames a second, no slower than one.
int frameInterval(qreal pixelSide);

// Whether turning a hand from `shown` to `now` degrees moves its tip, which
// stands `tipPixels` device pixels from the centre, far enough to be seen (a
// quarter of a pixel). The minute and hour hands turn so slowly that most
// frames of the second hand would only repaint them where they stand.
bool visibleTurn(double shown, double now, qreal tipPixels);

} // namespace AnalogClock
