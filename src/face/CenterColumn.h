#pragma once

#include "model/BundleModels.h"

#include <QFont>
#include <QList>
#include <QString>

// The rules of the centre column: which sky panels stand beside the dial and
// how large, the prayer row, the next-prayer line and the two rows of tool
// buttons, and the column's measures in the wide and the narrow layout.
namespace CenterColumn {

// What the face layout hands the column about its flanks and the theme.
struct FlankInput {
    bool wide = false;
    bool phone = false;
    qreal flankW = 0;      // each flank in the wide layout; 0: none
    qreal phoneFlankW = 0; // each flank in the narrow layout; 0: none
    bool sunInClock = true;
    bool moonInClock = true;
    qreal sunSize = 120;
    qreal moonSize = 120;
};

struct Flanks {
    bool on = false; // some flank is on
    // The narrow flank: pictures only, with the facts in a card under the dial.
    bool imagesOnly = false;
    bool compact = false;
    bool showSun = false;
    bool showMoon = false;
    bool showSkyDetail = false;
    qreal sunSize = 0;
    qreal moonSize = 0;
    qreal sunFrameWidth = 0;
    qreal moonFrameWidth = 0;
};
Flanks flanks(const FlankInput &in);

// The prayer keys of the row, in order.
QStringList rowOrder();

struct PrayerCell {
    QString key;
    QString label;
    QString time;
    bool next = false; // the next prayer, shown in gold
};
QList<PrayerCell> prayerCells(const ClockBundle &bundle, bool use24Hour);

// "Next: Asr 3:41 PM".
QString nextPrayerLine(const ClockBundle &bundle, bool use24Hour);

// The action names the buttons report.
namespace Action {
inline const QString play = QStringLiteral("play");
inline const QString learn = QStringLiteral("learn");
inline const QString quran = QStringLiteral("quran");
inline const QString calendar = QStringLiteral("calendar");
inline const QString planetarium = QStringLiteral("planetarium");
inline const QString tasbih = QStringLiteral("tasbih");
inline const QString qibla = QStringLiteral("qibla");
} // namespace Action

struct Capsule {
    QString title;
    QString symbol;
    QString action;
};
// Row 1: play, learn, read; row 2: calendar, sky map, tasbih, Qibla.
QList<Capsule> firstRow(const ClockBundle &bundle, const QString &learnTitle);
QList<Capsule> secondRow(const ClockBundle &bundle);

// The column's measures: the narrow layout is tighter and its type smaller.
struct Look {
    qreal spacing;
    qreal padding;
    qreal radius;
    qreal dialRowSpacing;
    QFont timeFont;
    QFont dateFont;
    QFont hijriFont;
    QFont nextFont;
    qreal buttonSpacing;
    QFont capsuleFont;
    qreal capsuleHPadding;
    qreal capsuleVPadding;
    qreal capsuleMinimumScale;
    qreal capsuleSymbolSize;
    qreal capsuleIconSpacing;
    qreal prayerTopPadding;
    qreal prayerCellSpacing;
    QFont prayerLabelFont;
    QFont prayerTimeFont;
    qreal prayerTimeMinimumScale;
};
Look look(bool phone);

} // namespace CenterColumn
