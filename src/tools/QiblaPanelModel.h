#pragma once

#include "engine/BundleView.h"
#include "tools/QiblaPanelContent.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

// What QiblaPanel.qml shows: the Street View card (the web picture, the
// no-Street-View picture or the placeholder, the marks and the pill over it,
// and its caption) and the map card (the map or the placeholder, the turned
// arrow and the north indicator, and the compass line). While the Street
// View card shows the no-Street-View picture, and the panel is active, it
// reads that picture from the cache, has the cache brought up to date and
// reads it again; once for each place.
class QiblaPanelModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    // The clock face hands it in; the layout is the same either way.
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    // On screen: the no-Street-View picture is read only then.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

    Q_PROPERTY(QString streetTitle READ streetTitle NOTIFY contentChanged)
    Q_PROPERTY(QString mapTitle READ mapTitle NOTIFY contentChanged)
    Q_PROPERTY(QString streetCaption READ streetCaption NOTIFY contentChanged)
    Q_PROPERTY(QString pillText READ pillText NOTIFY contentChanged)
    Q_PROPERTY(QString compassText READ compassText NOTIFY contentChanged)

    // The addresses to load: empty unless that card shows its web picture.
    Q_PROPERTY(QString streetAddress READ streetAddress NOTIFY contentChanged)
    Q_PROPERTY(QString mapAddress READ mapAddress NOTIFY contentChanged)
    Q_PROPERTY(bool streetShowsNoStreetView READ streetShowsNoStreetView NOTIFY contentChanged)
    // The indicator, the red dot and the arrow over the Street View picture.
    Q_PROPERTY(bool streetMarksShown READ streetMarksShown NOTIFY contentChanged)
    // Degrees clockwise: the indicator over the Street View (minus the
    // bearing), the one over the map (north is up) and the map's arrow.
    Q_PROPERTY(qreal streetNorthTurn READ streetNorthTurn NOTIFY contentChanged)
    Q_PROPERTY(qreal mapNorthTurn READ mapNorthTurn CONSTANT)
    Q_PROPERTY(qreal mapArrowTurn READ mapArrowTurn NOTIFY contentChanged)

    // The no-Street-View picture as last read; null until a read found one.
    Q_PROPERTY(QImage noStreetViewImage READ noStreetViewImage NOTIFY noStreetViewChanged)
    Q_PROPERTY(
        bool noStreetViewShowsPicture READ noStreetViewShowsPicture NOTIFY noStreetViewChanged)
    Q_PROPERTY(QString noStreetViewText READ noStreetViewText CONSTANT)

    // The height the panel must keep to (the wide face's middle row); 0 or
    // less: as tall as its content.
    Q_PROPERTY(qreal fitHeight READ fitHeight WRITE setFitHeight NOTIFY layoutChanged)
    // What the view measures: the width of the picture boxes, and the
    // height of everything around them (the cards' titles, padding and
    // captions, and the space between).
    Q_PROPERTY(qreal pictureWidth READ pictureWidth WRITE setPictureWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal chrome READ chrome WRITE setChrome NOTIFY layoutChanged)
    // The two picture boxes' heights.
    Q_PROPERTY(qreal streetHeight READ streetHeight NOTIFY layoutChanged)
    Q_PROPERTY(qreal mapHeight READ mapHeight NOTIFY layoutChanged)
    // The Street View arrow's size, of its own 44 × 56.
    Q_PROPERTY(qreal arrowScale READ arrowScale NOTIFY layoutChanged)

    // Fonts, sizes, colours and symbols; see look().
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)

public:
    enum class Picture {
        Placeholder = int(QiblaPanelContent::Picture::Placeholder),
        NoStreetView = int(QiblaPanelContent::Picture::NoStreetView),
        Web = int(QiblaPanelContent::Picture::Web),
    };
    Q_ENUM(Picture)

    explicit QiblaPanelModel(QObject *parent = nullptr);
    ~QiblaPanelModel() override;

    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool active() const { return m_active; }
    void setActive(bool active);

    QString streetTitle() const;
    QString mapTitle() const;
    QString streetCaption() const;
    QString pillText() const;
    QString compassText() const;
    // The place the no-Street-View picture is read for.
    QString locationKey() const;

    Picture streetPicture() const;
    Picture mapPicture() const;
    QString streetAddress() const;
    QString mapAddress() const;
    bool streetShowsNoStreetView() const { return streetPicture() == Picture::NoStreetView; }
    bool streetMarksShown() const;
    qreal streetNorthTurn() const;
    qreal mapNorthTurn() const { return 0; }
    qreal mapArrowTurn() const;

    QImage noStreetViewImage() const { return m_noStreetView; }
    bool noStreetViewShowsPicture() const { return !m_noStreetView.isNull(); }
    QString noStreetViewText() const;

    qreal fitHeight() const { return m_fitHeight; }
    void setFitHeight(qreal height);
    qreal pictureWidth() const { return m_pictureWidth; }
    void setPictureWidth(qreal width);
    qreal chrome() const { return m_chrome; }
    void setChrome(qreal chrome);
    qreal streetHeight() const { return pictureHeights().street; }
    qreal mapHeight() const { return pictureHeights().map; }
    qreal arrowScale() const { return QiblaPanelContent::arrowScale(streetHeight()); }
    // Readings of the no-Street-View picture started so far (two per run).
    int noStreetViewReads() const { return m_reads; }
    // A run is under way.
    bool noStreetViewLoading() const { return m_loading; }

    // The stack: stackSpacing, boxRadius, captionSpacing; the marks: markInset, dotSize, dotStroke, dotColor,
    // dotStrokeColor, arrowWidth, arrowHeight, arrowBottom; the pill:
    // pillFont, pillTextColor, pillColor, pillHPadding, pillVPadding; the
    // lines: captionFont, captionColor, compassFont, compassColor,
    // compassSymbol, compassSymbolColor, compassSymbolSize, compassSpacing;
    // the placeholder: placeholderColor, placeholderSymbol,
    // placeholderSymbolColor, placeholderSymbolSize; the text fallback:
    // fallbackTop, fallbackBottom, fallbackSymbol, fallbackSymbolSize,
    // fallbackFont, fallbackColor, fallbackSpacing.
    QVariantMap look() const;

Q_SIGNALS:
    void compactChanged();
    void activeChanged();
    void contentChanged();
    void noStreetViewChanged();
    void layoutChanged();

protected:
    void refresh() override;

private:
    static QCoro::Task<> loadNoStreetView(QPointer<QiblaPanelModel> model, quint64 generation);
    static bool isCurrent(const QPointer<QiblaPanelModel> &model, quint64 generation);
    void followNoStreetView();
    void setNoStreetView(const QImage &image);
    QiblaPanelContent::PictureHeights pictureHeights() const;

    bool m_compact = false;
    bool m_active = true;
    qreal m_fitHeight = 0;
    qreal m_pictureWidth = 0;
    qreal m_chrome = 0;
    QImage m_noStreetView;
    // The place the last run was for; empty while none should run.
    QString m_loadedKey;
    quint64 m_generation = 0;
    int m_reads = 0;
    bool m_loading = false;
};
