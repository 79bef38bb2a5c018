#pragma once

#include "engine/BundleView.h"
#include "face/FaceLayout.h"

#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>

class AdhanPlayer;
class ClockViewModel;
class PositionSource;

// What ClockFaceView.qml lays out: which of the two layouts the window
// gets and every measure of it, the canvas's two height probes (the content
// height also becomes the engine's face aspect), what the theme puts in the
// dial, the logo, and which tool sheet or overlay is open. The buttons of the
// centre column only ever open (a second tap leaves the one sheet); only the
// sheet or the reader closes itself.
class ClockFaceModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ClockViewModel *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(AdhanPlayer *adhan READ adhan WRITE setAdhan NOTIFY adhanChanged)

    // The window's content area, set by the view.
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowChanged)
    Q_PROPERTY(qreal windowHeight READ windowHeight WRITE setWindowHeight NOTIFY windowChanged)

    // ---- The choice and the canvas ----------------------------------------
    Q_PROPERTY(bool phone READ phone NOTIFY windowChanged)
    Q_PROPERTY(qreal canvasWidth READ canvasWidth CONSTANT)
    Q_PROPERTY(qreal canvasMargin READ canvasMargin CONSTANT)
    Q_PROPERTY(qreal spacing READ spacing CONSTANT)
    Q_PROPERTY(qreal scale READ scale NOTIFY canvasChanged)
    Q_PROPERTY(qreal canvasX READ canvasX NOTIFY canvasChanged)
    Q_PROPERTY(qreal canvasFrameWidth READ canvasFrameWidth NOTIFY canvasChanged)
    Q_PROPERTY(qreal canvasFrameHeight READ canvasFrameHeight NOTIFY canvasChanged)
    Q_PROPERTY(qreal mainRowH READ mainRowH NOTIFY rowChanged)

    // ---- The middle row and its right column -------------------------------
    Q_PROPERTY(qreal columnWidth READ columnWidth CONSTANT)
    Q_PROPERTY(qreal wideClockSize READ wideClockSize CONSTANT)
    Q_PROPERTY(qreal wideFlankWidth READ wideFlankWidth CONSTANT)
    Q_PROPERTY(qreal forecastFitHeight READ forecastFitHeight NOTIFY rowChanged)

    // ---- The narrow layout ----------------------------------------------------
    Q_PROPERTY(qreal phoneMargin READ phoneMargin CONSTANT)
    Q_PROPERTY(qreal phoneClockSize READ phoneClockSize NOTIFY windowChanged)
    Q_PROPERTY(qreal phoneFlankWidth READ phoneFlankWidth NOTIFY windowChanged)

    // ---- What the bundle decides -----------------------------------------
    Q_PROPERTY(bool sunInClock READ sunInClock NOTIFY themeChanged)
    Q_PROPERTY(bool moonInClock READ moonInClock NOTIFY themeChanged)
    Q_PROPERTY(qreal sunSize READ sunSize NOTIFY themeChanged)
    Q_PROPERTY(qreal moonSize READ moonSize NOTIFY themeChanged)
    Q_PROPERTY(QString sunImageURL READ sunImageURL NOTIFY themeChanged)
    Q_PROPERTY(bool showMoonPanel READ showMoonPanel NOTIFY themeChanged)
    Q_PROPERTY(QUrl logoURL READ logoURL NOTIFY logoURLChanged)
    Q_PROPERTY(QString learnButtonTitle READ learnButtonTitle NOTIFY contentChanged)
    Q_PROPERTY(bool hasEvents READ hasEvents NOTIFY contentChanged)

    // ---- What the sheets are given ----------------------------------------
    Q_PROPERTY(QUrl planetariumURL READ planetariumURL NOTIFY planetariumURLChanged)
    Q_PROPERTY(QString lang READ lang NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap labels READ labels NOTIFY contentChanged)
    Q_PROPERTY(double latitude READ latitude NOTIFY contentChanged)
    Q_PROPERTY(double longitude READ longitude NOTIFY contentChanged)
    Q_PROPERTY(double tzOffsetHours READ tzOffsetHours NOTIFY contentChanged)
    // Width and height of each sheet's smallest size, by its action's name.
    Q_PROPERTY(QVariantMap sheetSizes READ sheetSizes CONSTANT)
    // How long the reader takes to come and go, in milliseconds.
    Q_PROPERTY(int overlayFadeMs READ overlayFadeMs CONSTANT)
    Q_PROPERTY(int overlayZ READ overlayZ CONSTANT)

    // ---- What is open ---------------------------------------------------------
    Q_PROPERTY(bool showCalendar READ showCalendar NOTIFY shownChanged)
    Q_PROPERTY(bool showPlanetarium READ showPlanetarium NOTIFY shownChanged)
    Q_PROPERTY(bool showLearnAdhan READ showLearnAdhan NOTIFY shownChanged)
    Q_PROPERTY(bool showQuran READ showQuran NOTIFY shownChanged)
    Q_PROPERTY(bool showTasbih READ showTasbih NOTIFY shownChanged)
    Q_PROPERTY(bool showQibla READ showQibla NOTIFY shownChanged)

public:
    explicit ClockFaceModel(QObject *parent = nullptr);
    ~ClockFaceModel() override;

    ClockViewModel *engine() const { return m_engine; }
    void setEngine(ClockViewModel *engine);
    // The shared player unless another is handed in.
    AdhanPlayer *adhan() const;
    void setAdhan(AdhanPlayer *adhan);
    // Where the compass asks for the device's place; the shared heading's
    // unless a test gives its own.
    void setPositions(PositionSource *positions) { m_positions = positions; }

    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    qreal windowHeight() const { return m_windowHeight; }
    void setWindowHeight(qreal height);

    bool phone() const { return FaceLayout::isPhone(m_windowWidth); }
    static qreal canvasWidth() { return FaceLayout::canvasWidth; }
    static qreal canvasMargin() { return FaceLayout::canvasMargin; }
    static qreal spacing() { return FaceLayout::spacing; }
    qreal scale() const { return canvas().scale; }
    qreal canvasX() const { return canvas().x; }
    qreal canvasFrameWidth() const { return canvas().width; }
    qreal canvasFrameHeight() const { return canvas().height; }
    qreal mainRowH() const { return m_mainRowH; }

    static qreal columnWidth() { return FaceLayout::sideColumnWidth; }
    static qreal wideClockSize() { return FaceLayout::wideClockSize; }
    static qreal wideFlankWidth() { return FaceLayout::wideFlankWidth; }
    qreal forecastFitHeight() const
    {
        // The designed weather panel until ours has measured itself.
        return FaceLayout::forecastFitHeight(
            m_mainRowH, m_weatherHeight.value_or(FaceLayout::weatherPanelHeight(m_theme.moonInClock)),
            m_forecastChrome);
    }

    static qreal phoneMargin() { return FaceLayout::phoneMargin; }
    qreal phoneClockSize() const { return phoneLayout().clockSize; }
    qreal phoneFlankWidth() const { return phoneLayout().flankWidth; }

    bool sunInClock() const { return m_theme.sunInClock; }
    bool moonInClock() const { return m_theme.moonInClock; }
    qreal sunSize() const { return m_theme.sunSize; }
    qreal moonSize() const { return m_theme.moonSize; }
    QString sunImageURL() const { return m_theme.sunImageURL; }
    bool showMoonPanel() const { return m_theme.showMoonPanel; }
    QUrl logoURL() const;
    QString learnButtonTitle() const;
    bool hasEvents() const { return !shown().events.isEmpty(); }

    // The sky map at the bundle's place for the engine's present minute, as
    // it was when the sheet last opened (an open page is never reloaded).
    QUrl planetariumURL() const { return m_planetariumURL; }
    QString lang() const { return shown().lang; }
    QVariantMap labels() const;
    double latitude() const { return shown().location.lat; }
    double longitude() const { return shown().location.lon; }
    double tzOffsetHours() const { return shown().location.tzOffsetHours; }
    static QVariantMap sheetSizes();
    static int overlayFadeMs() { return 250; }
    static int overlayZ() { return 2000; }

    bool showCalendar() const { return m_showCalendar; }
    bool showPlanetarium() const { return m_showPlanetarium; }
    bool showLearnAdhan() const { return m_showLearnAdhan; }
    bool showQuran() const { return m_showQuran; }
    bool showTasbih() const { return m_showTasbih; }
    bool showQibla() const { return m_showQibla; }

    // The canvas measured its content, the centre column its own height.
    Q_INVOKABLE void contentMeasured(qreal height);
    Q_INVOKABLE void rowMeasured(qreal height);
    // The right column's weather panel measured its height, the forecast
    // panel its heading and padding around the grid.
    Q_INVOKABLE void weatherPanelMeasured(qreal height);
    Q_INVOKABLE void forecastChromeMeasured(qreal chrome);
    // The scale of a centre column that a taller script makes taller than
    // the middle row.
    Q_INVOKABLE qreal centreScale(qreal natural, qreal available) const;
    // The centre column fills the row, or keeps its own height when that is
    // more (and is then scaled into the row).
    Q_INVOKABLE qreal centreHeight(qreal natural, qreal rowHeight) const;

    // A centre-column button: "play", "learn", "quran", "calendar",
    // "planetarium", "tasbih" or "qibla". Opens, never closes.
    Q_INVOKABLE void activate(const QString &action);
    // The sheet or the reader of that action closed itself.
    Q_INVOKABLE void dismiss(const QString &action);

Q_SIGNALS:
    void engineChanged();
    void adhanChanged();
    void windowChanged();
    void canvasChanged();
    void rowChanged();
    void themeChanged();
    void logoURLChanged();
    void contentChanged();
    void planetariumURLChanged();
    void shownChanged();

protected:
    void refresh() override;

private:
    FaceLayout::Canvas canvas() const;
    FaceLayout::Phone phoneLayout() const;
    bool *flag(const QString &action);
    void updatePlanetariumURL();

    QPointer<ClockViewModel> m_engine;
    QPointer<AdhanPlayer> m_adhan;
    PositionSource *m_positions = nullptr;
    QMetaObject::Connection m_logoWatch;

    qreal m_windowWidth = FaceLayout::canvasWidth;
    qreal m_windowHeight = FaceLayout::startContentHeight + FaceLayout::designSlack;
    qreal m_contentH = FaceLayout::startContentHeight;
    qreal m_mainRowH = FaceLayout::startRowHeight;
    qreal m_forecastChrome = FaceLayout::designForecastChrome;
    std::optional<qreal> m_weatherHeight;
    FaceLayout::ThemeLook m_theme;
    QUrl m_planetariumURL;

    bool m_showCalendar = false;
    bool m_showPlanetarium = false;
    bool m_showLearnAdhan = false;
    bool m_showQuran = false;
    bool m_showTasbih = false;
    bool m_showQibla = false;
};
