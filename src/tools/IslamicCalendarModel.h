/*
 * Declares the QML element behind the Islamic calendar sheet. It owns an IslamicCalendar core and
 * a CalendarDayListModel holding the grid positions. The opener's inputs notify inputsChanged,
 * while everything derived from the core notifies pageChanged, which only publish() emits. The
 * QQmlParserStatus hooks hold publishing back until a QML declaration has set all its properties.
 * Measures are const members read through MEMBER properties, and type sizes pass through scaled().
 */
#pragma once

#include "tools/CalendarDayListModel.h"
#include "tools/IslamicCalendar.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What IslamicCalendarView shows and does. The opener hands in the bundle's
// language, labels and place, the Hijri day offset and the present moment;
// without them the sheet speaks English at UTC with the stored offset and the
// clock's time. Each showing starts on today's Gregorian month.
class IslamicCalendarModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap labels READ labels WRITE setLabels NOTIFY inputsChanged)
    Q_PROPERTY(double latitude READ latitude WRITE setLatitude NOTIFY inputsChanged)
    Q_PROPERTY(double longitude READ longitude WRITE setLongitude NOTIFY inputsChanged)
    Q_PROPERTY(double tzOffsetHours READ tzOffsetHours WRITE setTzOffsetHours NOTIFY inputsChanged)
    Q_PROPERTY(qint64 dayOffset READ dayOffset WRITE setDayOffset NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime today READ today WRITE setToday NOTIFY inputsChanged)

    Q_PROPERTY(bool useHijriGrid READ useHijriGrid WRITE setUseHijriGrid NOTIFY pageChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY pageChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY pageChanged)
    Q_PROPERTY(bool canYearBack READ canYearBack NOTIFY pageChanged)
    Q_PROPERTY(bool canMonthBack READ canMonthBack NOTIFY pageChanged)
    Q_PROPERTY(bool canMonthForward READ canMonthForward NOTIFY pageChanged)
    Q_PROPERTY(bool canYearForward READ canYearForward NOTIFY pageChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY pageChanged)
    Q_PROPERTY(QAbstractItemModel *days READ days CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY pageChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY pageChanged)
    Q_PROPERTY(QString detailHijriText READ detailHijriText NOTIFY pageChanged)
    Q_PROPERTY(QString detailGregorianText READ detailGregorianText NOTIFY pageChanged)

    // The sheet's own words, in the bundle's language where it has them.
    Q_PROPERTY(QString navigationTitle READ navigationTitle NOTIFY pageChanged)
    Q_PROPERTY(QString doneText READ doneText CONSTANT)
    Q_PROPERTY(QString todayText READ todayText NOTIFY pageChanged)
    Q_PROPERTY(QString gregorianModeText READ gregorianModeText NOTIFY pageChanged)
    Q_PROPERTY(QString hijriModeText READ hijriModeText NOTIFY pageChanged)
    Q_PROPERTY(QString captionText READ captionText NOTIFY pageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY pageChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY pageChanged)

    // Text on the sheet's own dark ground.
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)

    // The four step buttons' symbols, pointing the way the page reads.
    Q_PROPERTY(QString symbolFont READ symbolFont CONSTANT)
    Q_PROPERTY(QString yearBackSymbol READ yearBackSymbol NOTIFY pageChanged)
    Q_PROPERTY(QString monthBackSymbol READ monthBackSymbol NOTIFY pageChanged)
    Q_PROPERTY(QString monthForwardSymbol READ monthForwardSymbol NOTIFY pageChanged)
    Q_PROPERTY(QString yearForwardSymbol READ yearForwardSymbol NOTIFY pageChanged)

    // Measures, in pixels.
    Q_PROPERTY(qreal sheetWidth MEMBER sheetWidth CONSTANT)
    Q_PROPERTY(qreal sheetHeight MEMBER sheetHeight CONSTANT)
    Q_PROPERTY(qreal sheetPadding MEMBER sheetPadding CONSTANT)
    Q_PROPERTY(qreal sheetSpacing MEMBER sheetSpacing CONSTANT)
    Q_PROPERTY(qreal toolbarHeight MEMBER toolbarHeight CONSTANT)
    Q_PROPERTY(qreal navSpacing MEMBER navSpacing CONSTANT)
    Q_PROPERTY(qreal navButtonSize MEMBER navButtonSize CONSTANT)
    Q_PROPERTY(qreal navButtonRadius MEMBER navButtonRadius CONSTANT)
    Q_PROPERTY(qreal segmentHeight MEMBER segmentHeight CONSTANT)
    Q_PROPERTY(qreal segmentRadius MEMBER segmentRadius CONSTANT)
    Q_PROPERTY(qreal gridSpacing MEMBER gridSpacing CONSTANT)
    Q_PROPERTY(qreal cellHeight MEMBER cellHeight CONSTANT)
    Q_PROPERTY(qreal cellRadius MEMBER cellRadius CONSTANT)
    Q_PROPERTY(qreal cellStrokeWidth MEMBER cellStrokeWidth CONSTANT)
    Q_PROPERTY(qreal cellLineSpacing MEMBER cellLineSpacing CONSTANT)
    Q_PROPERTY(qreal cardSpacing MEMBER cardSpacing CONSTANT)
    Q_PROPERTY(qreal cardPadding MEMBER cardPadding CONSTANT)
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius CONSTANT)
    Q_PROPERTY(qreal captionInset MEMBER captionInset CONSTANT)

    // Type sizes, in pixels: Arabic script is set larger, as its letters sit
    // smaller on the line than Latin ones of the same size.
    Q_PROPERTY(qreal titleSize READ titleSize NOTIFY pageChanged)
    Q_PROPERTY(qreal titleMinimumSize READ titleMinimumSize NOTIFY pageChanged)
    Q_PROPERTY(qreal subtitleSize READ subtitleSize NOTIFY pageChanged)
    Q_PROPERTY(qreal subtitleMinimumSize READ subtitleMinimumSize NOTIFY pageChanged)
    Q_PROPERTY(qreal toolbarTextSize READ toolbarTextSize NOTIFY pageChanged)
    Q_PROPERTY(qreal bodySize READ bodySize NOTIFY pageChanged)
    Q_PROPERTY(qreal weekdaySize READ weekdaySize NOTIFY pageChanged)
    Q_PROPERTY(qreal cellCaptionSize READ cellCaptionSize NOTIFY pageChanged)
    Q_PROPERTY(qreal cellCaptionMinimumSize READ cellCaptionMinimumSize NOTIFY pageChanged)
    Q_PROPERTY(qreal headlineSize READ headlineSize NOTIFY pageChanged)
    Q_PROPERTY(qreal subheadlineSize READ subheadlineSize NOTIFY pageChanged)
    Q_PROPERTY(qreal sheetCaptionSize READ sheetCaptionSize NOTIFY pageChanged)

public:
    // Builds the core on the stored Hijri day offset and fills the day list, so an instance made
    // from C++ has a page before any input arrives.
    explicit IslamicCalendarModel(QObject *parent = nullptr);
    ~IslamicCalendarModel() override;

    // The input getters keep no copy of their own. Each reads the core, so a property and the page
    // built from it cannot disagree.
    QString lang() const { return m_calendar.language(); }
    void setLang(const QString &lang);
    QVariantMap labels() const;
    void setLabels(const QVariantMap &labels);
    double latitude() const { return m_calendar.place().latitude; }
    void setLatitude(double latitude);
    double longitude() const { return m_calendar.place().longitude; }
    void setLongitude(double longitude);
    double tzOffsetHours() const { return m_calendar.place().tzOffsetHours; }
    void setTzOffsetHours(double hours);
    qint64 dayOffset() const { return m_calendar.dayOffset(); }
    void setDayOffset(qint64 dayOffset);
    QDateTime today() const { return m_calendar.now(); }
    void setToday(const QDateTime &today);

    // useHijriGrid is part of the page, so its setter goes through publish() and the property
    // notifies pageChanged.
    bool useHijriGrid() const { return m_calendar.useHijriGrid(); }
    void setUseHijriGrid(bool useHijriGrid);
    QString titleText() const { return m_calendar.titleText(); }
    QString subtitleText() const { return m_calendar.subtitleText(); }
    // Each flag asks the core about a single step: -1 for back or 1 for forward.
    bool canYearBack() const { return m_calendar.canShiftYear(-1); }
    bool canMonthBack() const { return m_calendar.canShiftMonth(-1); }
    bool canMonthForward() const { return m_calendar.canShiftMonth(1); }
    bool canYearForward() const { return m_calendar.canShiftYear(1); }
    QStringList weekdaySymbols() const { return m_calendar.weekdaySymbols(); }
    // Returns the member model itself, so the pointer lives as long as this object. publish()
    // replaces its positions, not the model, which is why the property is CONSTANT.
    QAbstractItemModel *days() { return &m_days; }
    int rowCount() const { return m_calendar.rowCount(); }
    // Lets the view hide the detail card rather than show the two detail texts empty.
    bool hasDetail() const { return m_calendar.selectedCell().has_value(); }
    QString detailHijriText() const { return m_calendar.detailHijriText(); }
    QString detailGregorianText() const { return m_calendar.detailGregorianText(); }

    // Apart from doneText, these texts are looked up in the bundle's labels by key.
    QString navigationTitle() const;
    QString doneText() const;
    QString todayText() const;
    QString gregorianModeText() const;
    QString hijriModeText() const;
    QString captionText() const;
    bool rightToLeft() const { return m_calendar.rightToLeft(); }
    QString fontFamily() const;

    QColor textColor() const;

    // With rounding, the minimum-size ratios hold only roughly: right-to-left, the title's minimum
    // is 17 against a title of 24.
    qreal titleSize() const { return scaled(20); }
    qreal titleMinimumSize() const { return scaled(14); } // 0.7 of the title
    qreal subtitleSize() const { return scaled(12); }
    qreal subtitleMinimumSize() const { return scaled(10); } // 0.8 of the subtitle
    qreal toolbarTextSize() const { return scaled(14); }
    qreal bodySize() const { return scaled(15); }
    qreal weekdaySize() const { return scaled(11); }
    qreal cellCaptionSize() const { return scaled(10); }
    qreal cellCaptionMinimumSize() const { return scaled(7); } // 0.65 of the caption
    qreal headlineSize() const { return scaled(16); }
    qreal subheadlineSize() const { return scaled(13); }
    qreal sheetCaptionSize() const { return scaled(11); }

    QString symbolFont() const;
    QString yearBackSymbol() const;
    QString monthBackSymbol() const;
    QString monthForwardSymbol() const;
    QString yearForwardSymbol() const;

    // The core the view shows; for tests and the opener's own use.
    const IslamicCalendar &calendar() const { return m_calendar; }

    // A new showing: today's Gregorian month, today selected.
    Q_INVOKABLE void open();
    // Each action changes the core and then publishes, so the grid and every pageChanged property
    // follow together.
    Q_INVOKABLE void shiftMonth(int step);
    Q_INVOKABLE void shiftYear(int step);
    Q_INVOKABLE void jumpToday();
    // A tap on a place of the grid (index into `days`).
    Q_INVOKABLE void selectPosition(int index);

    // A step symbol: gold when it may be pressed, faint when not.
    Q_INVOKABLE QColor navSymbolColor(bool enabled) const;
    // The mode picker's segments.
    Q_INVOKABLE QColor segmentFill(bool selected) const;
    // Selected segments use the theme's raised panel fill and the sheet's text colour; the others
    // are transparent with muted text.
    Q_INVOKABLE QColor segmentTextColor(bool selected) const;

    // classBegin clears m_complete, and componentComplete sets it and opens. So while QML creates
    // the object, property writes reach the core without publishing, and the first page is built
    // once.
    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    // Emitted only when an input really changed. setToday emits it even when the page stays the
    // same.
    void inputsChanged();
    // Emitted after the day list has taken the new positions, so bindings on days and on the page
    // properties see the same state.
    void pageChanged();

private:
    // Publishes the page after any change of state or input.
    void publish();
    // Lets latitude, longitude and tzOffsetHours share one path: compare, copy, set, then publish.
    void setPlaceField(double LocalHijri::Location::*field, double value);
    qreal scaled(qreal size) const;

    IslamicCalendar m_calendar;
    // Changed only by the constructor and publish(), so until the next publish() it can lag behind
    // the core.
    CalendarDayListModel m_days;
    // True by default, so an object made outside QML publishes on every change.
    bool m_complete = true;

    // The smallest sheet that holds a six-row month.
    const qreal sheetWidth = 720;
    const qreal sheetHeight = 640;
    const qreal sheetPadding = 16;
    const qreal sheetSpacing = 14;
    const qreal toolbarHeight = 40;
    const qreal navSpacing = 8;
    const qreal navButtonSize = 36;
    const qreal navButtonRadius = 8;
    const qreal segmentHeight = 28;
    const qreal segmentRadius = 7;
    const qreal gridSpacing = 6;
    // A six-row grid with gridSpacing between rows comes to 6 × 48 + 5 × 6 = 318 pixels.
    const qreal cellHeight = 48;
    const qreal cellRadius = 10;
    const qreal cellStrokeWidth = 1.5;
    const qreal cellLineSpacing = 2;
    const qreal cardSpacing = 4;
    const qreal cardPadding = 14;
    const qreal cardRadius = 14;
    const qreal captionInset = 8;
};
