#pragma once

#include "engine/BundleView.h"
#include "face/FaceListModel.h"

#include <QColor>
#include <QVariantMap>

// What the sky views beside the dial show: the moon's drawing and facts, the
// live sun's caption and the next eclipses (SunSidePanel, MoonSidePanel,
// PhoneSkyDetailPanel, and the moon part of WeatherMoonPanel). `compact`
// asks for the short facts and tighter spacing; `imagesOnly` for the
// pictures alone.
class SkyFactsModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY layoutChanged)
    Q_PROPERTY(bool imagesOnly READ imagesOnly WRITE setImagesOnly NOTIFY layoutChanged)

    Q_PROPERTY(double illumination READ illumination NOTIFY factsChanged)
    Q_PROPERTY(bool waxing READ waxing NOTIFY factsChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY factsChanged)
    Q_PROPERTY(bool hasMoonName READ hasMoonName NOTIFY factsChanged)
    Q_PROPERTY(QString moonName READ moonName NOTIFY factsChanged)
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY factsChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY factsChanged)
    Q_PROPERTY(QString phaseLine READ phaseLine NOTIFY factsChanged)
    Q_PROPERTY(bool hasDistance READ hasDistance NOTIFY factsChanged)
    Q_PROPERTY(QString distanceText READ distanceText NOTIFY factsChanged)
    Q_PROPERTY(QString dayLine READ dayLine NOTIFY factsChanged)
    Q_PROPERTY(bool hasLunarEclipse READ hasLunarEclipse NOTIFY factsChanged)
    // The width the eclipse entry's heading may take; unset (0), none is
    // assumed. A heading too long for it breaks where its dot stands.
    Q_PROPERTY(qreal lunarHeadingWidth READ lunarHeadingWidth WRITE setLunarHeadingWidth NOTIFY
                   factsChanged)
    Q_PROPERTY(QString lunarHeading READ lunarHeading NOTIFY factsChanged)
    Q_PROPERTY(QString lunarDate READ lunarDate NOTIFY factsChanged)
    Q_PROPERTY(QString lunarDetail READ lunarDetail NOTIFY factsChanged)

    Q_PROPERTY(QString liveSunText READ liveSunText NOTIFY factsChanged)
    Q_PROPERTY(QString sunSourceText READ sunSourceText CONSTANT)
    Q_PROPERTY(bool hasSolarEclipse READ hasSolarEclipse NOTIFY factsChanged)
    Q_PROPERTY(qreal solarHeadingWidth READ solarHeadingWidth WRITE setSolarHeadingWidth NOTIFY
                   factsChanged)
    Q_PROPERTY(QString solarHeading READ solarHeading NOTIFY factsChanged)
    Q_PROPERTY(QString solarDate READ solarDate NOTIFY factsChanged)
    Q_PROPERTY(QString solarDetail READ solarDetail NOTIFY factsChanged)
    // The known eclipses, lunar first. Roles: icon, heading, date, detail.
    Q_PROPERTY(QAbstractItemModel *eclipses READ eclipses CONSTANT)

    // Whether the panels show words under their pictures.
    Q_PROPERTY(bool showFacts READ showFacts NOTIFY layoutChanged)
    // Fonts, spacings and colours of the side panels, the narrow layout's
    // card and the eclipse entries; see look().
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)

public:
    explicit SkyFactsModel(QObject *parent = nullptr);

    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool imagesOnly() const { return m_imagesOnly; }
    void setImagesOnly(bool imagesOnly);

    double illumination() const;
    bool waxing() const { return shown().moon.waxing; }
    QColor tint() const;
    bool hasMoonName() const;
    QString moonName() const;
    QString phaseName() const { return shown().moon.phaseName; }
    QString percentText() const;
    QString phaseLine() const;
    bool hasDistance() const { return shown().moon.distanceKm.has_value(); }
    QString distanceText() const;
    QString dayLine() const;
    bool hasLunarEclipse() const { return shown().moon.nextEclipse.has_value(); }
    qreal lunarHeadingWidth() const { return m_lunarHeadingWidth; }
    void setLunarHeadingWidth(qreal width);
    QString lunarHeading() const;
    QString lunarDate() const;
    QString lunarDetail() const;

    QString liveSunText() const;
    QString sunSourceText() const;
    bool hasSolarEclipse() const { return shown().moon.nextSolarEclipse.has_value(); }
    qreal solarHeadingWidth() const { return m_solarHeadingWidth; }
    void setSolarHeadingWidth(qreal width);
    QString solarHeading() const;
    QString solarDate() const;
    QString solarDetail() const;
    FaceListModel *eclipses() { return &m_eclipses; }

    bool showFacts() const { return !m_imagesOnly; }
    // spacing, glowRadius, glowColor, ringColor; the side panels' fonts
    // (nameFont, phaseFont, distanceFont, dayFont, compactPhaseFont,
    // compactPercentFont, liveSunFont, sourceFont) and the shrinking of the
    // compact captions (phaseNameMinimumPixelSize, liveSunMinimumPixelSize);
    // the eclipse entry (eclipseSymbolSize, eclipseHeadingFont,
    // eclipseDateFont, eclipseSpacing, eclipseTopSpace, eclipseLineSpacing);
    // the card (cardPadding, cardRadius, cardColor, cardSpacing,
    // cardColumnSpacing, cardDividerHeight, cardTitleFont, cardSymbolSize,
    // cardNameFont, cardLineFont, cardDayFont).
    QVariantMap look() const;

Q_SIGNALS:
    void layoutChanged();
    void factsChanged();

protected:
    void refresh() override;

private:
    QString headingFor(const QString &titleKey, const std::optional<Eclipse> &eclipse,
                       qreal width) const;

    bool m_compact = false;
    bool m_imagesOnly = false;
    qreal m_lunarHeadingWidth = 0;
    qreal m_solarHeadingWidth = 0;
    FaceListModel m_eclipses;
};
