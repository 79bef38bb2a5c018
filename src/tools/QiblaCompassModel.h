#pragma once

#include "tools/DeviceHeading.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Everything the compass sheet shows: the place, the bearing to the Kaaba,
// whether the device faces it, the rose's unwrapped angle, the three lines of
// text and the measures of the full and the compact form.
//
// The place is the one handed in; when that is missing, not a number or sits
// at 0, 0 the device's own position stands in. The heading always comes from
// a DeviceHeading: made in QML, the model takes the shared one unless another
// was set; made in C++, it has none until one is set.
class QiblaCompassModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // Degrees, north and east positive; null or undefined for none.
    Q_PROPERTY(QVariant latitude READ latitudeOrNull WRITE setLatitude NOTIFY changed)
    Q_PROPERTY(QVariant longitude READ longitudeOrNull WRITE setLongitude NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(DeviceHeading *heading READ heading WRITE setHeading NOTIFY headingChanged)
    // Whether the sheet is on screen; showing and hiding count the sheet in
    // and out of the heading source.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

    Q_PROPERTY(QVariant bearing READ bearingOrNull NOTIFY changed)
    Q_PROPERTY(QVariant roseHeading READ roseHeadingOrNull NOTIFY changed)
    Q_PROPERTY(bool aimed READ aimed NOTIFY changed)
    Q_PROPERTY(QString primaryDegrees READ primaryDegrees NOTIFY changed)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY changed)
    Q_PROPERTY(QString primaryCaption READ primaryCaption NOTIFY changed)
    Q_PROPERTY(QString detailLine READ detailLineOrEmpty NOTIFY changed)
    Q_PROPERTY(bool hasDetailLine READ hasDetailLine NOTIFY changed)

    // The compact form is embedded: no title, no Done controls, no background.
    Q_PROPERTY(bool showsChrome READ showsChrome NOTIFY changed)
    Q_PROPERTY(qreal spacing READ spacing NOTIFY changed)
    Q_PROPERTY(qreal dialDiameter READ dialDiameter NOTIFY changed)
    Q_PROPERTY(qreal numberFontSize READ numberFontSize NOTIFY changed)
    Q_PROPERTY(qreal captionFontSize READ captionFontSize NOTIFY changed)
    Q_PROPERTY(qreal detailFontSize READ detailFontSize NOTIFY changed)
    Q_PROPERTY(qreal inset READ inset NOTIFY changed)

    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString doneText MEMBER doneText CONSTANT)
    Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)
    Q_PROPERTY(qreal headlineFontSize MEMBER headlineFontSize CONSTANT)
    Q_PROPERTY(qreal headerHeight MEMBER headerHeight CONSTANT)
    Q_PROPERTY(qreal headerSideMargin MEMBER headerSideMargin CONSTANT)
    Q_PROPERTY(qreal doneButtonPadding MEMBER doneButtonPadding CONSTANT)
    Q_PROPERTY(qreal doneBarSideMargin MEMBER doneBarSideMargin CONSTANT)
    Q_PROPERTY(qreal doneBarTopMargin MEMBER doneBarTopMargin CONSTANT)
    Q_PROPERTY(qreal doneBarBottomMargin MEMBER doneBarBottomMargin CONSTANT)

public:
    struct Place {
        double lat = 0;
        double lon = 0;
    };

    // Closer than this to straight ahead counts as facing the Kaaba.
    static constexpr double aimedWithinDegrees = 8;

    explicit QiblaCompassModel(QObject *parent = nullptr);
    ~QiblaCompassModel() override;

    std::optional<double> latitude() const { return m_latitude; }
    std::optional<double> longitude() const { return m_longitude; }
    void setLatitude(const QVariant &latitude);
    void setLongitude(const QVariant &longitude);
    void setPlace(std::optional<double> latitude, std::optional<double> longitude);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    DeviceHeading *heading() const { return m_heading; }
    void setHeading(DeviceHeading *heading);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    std::optional<Place> resolvedLocation() const;
    std::optional<double> bearing() const;
    std::optional<double> roseHeading() const { return m_roseHeading; }
    bool aimed() const;
    QString primaryDegrees() const;
    QColor primaryColor() const;
    QString primaryCaption() const;
    std::optional<QString> detailLine() const;

    // Folds a heading into the rose's angle so that it runs on across north
    // (350, then 10, gives 370) and never jumps by more than half a turn.
    void absorb(std::optional<double> heading);

    bool showsChrome() const { return !m_compact; }
    qreal spacing() const { return m_compact ? 8 : 16; }
    qreal dialDiameter() const { return m_compact ? 200 : 300; }
    qreal numberFontSize() const { return m_compact ? 28 : 44; }
    qreal captionFontSize() const { return m_compact ? captionStyleSize : headlineFontSize; }
    qreal detailFontSize() const { return m_compact ? caption2StyleSize : subheadlineStyleSize; }
    qreal inset() const { return m_compact ? 4 : 24; }

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void headingChanged();
    void shownChanged();

private:
    std::optional<double> currentHeading() const;
    QVariant latitudeOrNull() const;
    QVariant longitudeOrNull() const;
    QVariant bearingOrNull() const;
    QVariant roseHeadingOrNull() const;
    QString detailLineOrEmpty() const { return detailLine().value_or(QString()); }
    bool hasDetailLine() const { return detailLine().has_value(); }

    // Counts this sheet in or out of the heading source while it is shown.
    void attach();
    void detach();

    static constexpr qreal captionStyleSize = 12;
    static constexpr qreal caption2StyleSize = 11;
    static constexpr qreal subheadlineStyleSize = 13;

    const QString title = QStringLiteral("Qibla");
    const QString doneText = QStringLiteral("Done");
    const QColor textColor = Qt::white;
    const qreal headlineFontSize = 15;
    const qreal headerHeight = 44;
    const qreal headerSideMargin = 16;
    const qreal doneButtonPadding = 14;
    const qreal doneBarSideMargin = 24;
    const qreal doneBarTopMargin = 8;
    const qreal doneBarBottomMargin = 16;

    std::optional<double> m_latitude;
    std::optional<double> m_longitude;
    bool m_compact = false;
    QPointer<DeviceHeading> m_heading;
    bool m_shown = false;
    bool m_complete = true;
    // The sheet counted in with this source, if any.
    QPointer<DeviceHeading> m_attached;

    std::optional<double> m_roseHeading;
    double m_roseTurns = 0;
};
