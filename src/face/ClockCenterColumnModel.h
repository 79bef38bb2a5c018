#pragma once

#include "engine/BundleView.h"
#include "face/CenterColumn.h"
#include "face/FaceFormat.h"
#include "face/FaceListModel.h"

#include <QDateTime>
#include <QVariantMap>

#include <memory>

// What ClockCenterColumn.qml shows: the digital time, the two dates and the
// next prayer for the engine's `now`, the sky panels beside the dial, the
// tool buttons and the prayer row, with the measures of the wide or the
// narrow layout. The time texts follow `now`; the rest follows the bundle,
// the settings and the layout's inputs.
class ClockCenterColumnModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY layoutChanged)
    Q_PROPERTY(bool phone READ phone WRITE setPhone NOTIFY layoutChanged)
    Q_PROPERTY(qreal flankW READ flankW WRITE setFlankW NOTIFY layoutChanged)
    Q_PROPERTY(qreal phoneFlankW READ phoneFlankW WRITE setPhoneFlankW NOTIFY layoutChanged)
    Q_PROPERTY(bool sunInClock READ sunInClock WRITE setSunInClock NOTIFY layoutChanged)
    Q_PROPERTY(bool moonInClock READ moonInClock WRITE setMoonInClock NOTIFY layoutChanged)
    Q_PROPERTY(qreal sunSize READ sunSize WRITE setSunSize NOTIFY layoutChanged)
    Q_PROPERTY(qreal moonSize READ moonSize WRITE setMoonSize NOTIFY layoutChanged)
    // The Learn Prayer button's title as the face works it out.
    Q_PROPERTY(QString learnTitle READ learnTitle WRITE setLearnTitle NOTIFY learnTitleChanged)

    Q_PROPERTY(QString digitalTime READ digitalTime NOTIFY clockTextsChanged)
    Q_PROPERTY(QString gregorianText READ gregorianText NOTIFY clockTextsChanged)
    Q_PROPERTY(QString hijriText READ hijriText NOTIFY clockTextsChanged)
    Q_PROPERTY(QString nextPrayerText READ nextPrayerText NOTIFY contentChanged)
    Q_PROPERTY(double tzOffsetHours READ tzOffsetHours NOTIFY bundleChanged)

    Q_PROPERTY(bool showSunPanel READ showSunPanel NOTIFY layoutChanged)
    Q_PROPERTY(bool showMoonPanel READ showMoonPanel NOTIFY layoutChanged)
    Q_PROPERTY(bool showSkyDetail READ showSkyDetail NOTIFY layoutChanged)
    Q_PROPERTY(qreal sunPanelSize READ sunPanelSize NOTIFY layoutChanged)
    Q_PROPERTY(qreal moonPanelSize READ moonPanelSize NOTIFY layoutChanged)
    Q_PROPERTY(qreal sunFrameWidth READ sunFrameWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal moonFrameWidth READ moonFrameWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool sidePanelsCompact READ sidePanelsCompact NOTIFY layoutChanged)
    Q_PROPERTY(bool sidePanelsImagesOnly READ sidePanelsImagesOnly NOTIFY layoutChanged)

    // The measures of the layout: spacing, padding, radius, dialRowSpacing,
    // timeFont, dateFont, hijriFont, nextFont, buttonSpacing, capsuleFont,
    // capsuleHPadding, capsuleVPadding, capsuleMinimumScale,
    // capsuleSymbolSize, prayerTopPadding, prayerCellSpacing, prayerLabelFont,
    // prayerTimeFont, prayerTimeMinimumScale; and the capsules' colours
    // capsuleFill, capsuleStroke, capsuleText.
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)

    // Roles: key, label, time, timeColor.
    Q_PROPERTY(QAbstractItemModel *prayers READ prayers CONSTANT)
    // Roles: title, symbol, action.
    Q_PROPERTY(QAbstractItemModel *firstButtons READ firstButtons CONSTANT)
    Q_PROPERTY(QAbstractItemModel *secondButtons READ secondButtons CONSTANT)

public:
    explicit ClockCenterColumnModel(QObject *parent = nullptr);
    ~ClockCenterColumnModel() override;

    QDateTime now() const { return m_now; }
    void setNow(const QDateTime &now);
    bool wide() const { return m_in.wide; }
    void setWide(bool wide);
    bool phone() const { return m_in.phone; }
    void setPhone(bool phone);
    qreal flankW() const { return m_in.flankW; }
    void setFlankW(qreal width);
    qreal phoneFlankW() const { return m_in.phoneFlankW; }
    void setPhoneFlankW(qreal width);
    bool sunInClock() const { return m_in.sunInClock; }
    void setSunInClock(bool in);
    bool moonInClock() const { return m_in.moonInClock; }
    void setMoonInClock(bool in);
    qreal sunSize() const { return m_in.sunSize; }
    void setSunSize(qreal size);
    qreal moonSize() const { return m_in.moonSize; }
    void setMoonSize(qreal size);
    QString learnTitle() const { return m_learnTitle; }
    void setLearnTitle(const QString &title);

    QString digitalTime() const { return m_digitalTime; }
    QString gregorianText() const { return m_gregorianText; }
    QString hijriText() const { return m_hijriText; }
    QString nextPrayerText() const { return m_nextPrayerText; }
    double tzOffsetHours() const { return shown().location.tzOffsetHours; }

    bool showSunPanel() const { return m_flanks.showSun; }
    bool showMoonPanel() const { return m_flanks.showMoon; }
    bool showSkyDetail() const { return m_flanks.showSkyDetail; }
    qreal sunPanelSize() const { return m_flanks.sunSize; }
    qreal moonPanelSize() const { return m_flanks.moonSize; }
    qreal sunFrameWidth() const { return m_flanks.sunFrameWidth; }
    qreal moonFrameWidth() const { return m_flanks.moonFrameWidth; }
    bool sidePanelsCompact() const { return m_flanks.compact; }
    bool sidePanelsImagesOnly() const { return m_flanks.imagesOnly; }
    QVariantMap look() const { return forScript(m_look); }

    FaceListModel *prayers() { return &m_prayers; }
    FaceListModel *firstButtons() { return &m_firstButtons; }
    FaceListModel *secondButtons() { return &m_secondButtons; }

Q_SIGNALS:
    void nowChanged();
    void layoutChanged();
    void learnTitleChanged();
    void clockTextsChanged();
    void contentChanged();

protected:
    void refresh() override;

private:
    template<typename T>
    void setInput(T CenterColumn::FlankInput::*field, T value);
    void relayout();
    void updateClockTexts();

    QDateTime m_now;
    CenterColumn::FlankInput m_in;
    CenterColumn::Flanks m_flanks;
    QVariantMap m_look;
    QString m_learnTitle;

    // Made again only when the language or the offset changes.
    std::unique_ptr<ClockTexts> m_texts;
    QString m_textsLanguage;
    double m_textsOffset = 0;

    // The days the date texts were last worked out for.
    std::optional<std::pair<QDate, QDate>> m_datesDay;
    QString m_digitalTime;
    QString m_gregorianText;
    QString m_hijriText;
    QString m_nextPrayerText;

    FaceListModel m_prayers;
    FaceListModel m_firstButtons;
    FaceListModel m_secondButtons;
};
