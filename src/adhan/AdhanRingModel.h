#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AdhanPlayer;

// The measures of the ringing overlay for one size tier, in pixels.
struct AdhanRingMetrics {
    Q_GADGET
    QML_VALUE_TYPE(adhanRingMetrics)

    Q_PROPERTY(bool compact MEMBER compact)
    Q_PROPERTY(qreal spacing MEMBER spacing)
    Q_PROPERTY(qreal sidePadding MEMBER sidePadding)
    Q_PROPERTY(qreal topSpace MEMBER topSpace)
    Q_PROPERTY(qreal bottomSpace MEMBER bottomSpace)
    Q_PROPERTY(qreal symbolSize MEMBER symbolSize)
    Q_PROPERTY(qreal captionSize MEMBER captionSize)
    Q_PROPERTY(qreal labelTracking MEMBER labelTracking)
    Q_PROPERTY(qreal titleSize MEMBER titleSize)
    Q_PROPERTY(qreal forSize MEMBER forSize)
    Q_PROPERTY(int forWeight MEMBER forWeight)
    Q_PROPERTY(qreal lineSize MEMBER lineSize)
    Q_PROPERTY(qreal arabicLineSize MEMBER arabicLineSize)
    Q_PROPERTY(qreal lineSpacing MEMBER lineSpacing)
    Q_PROPERTY(qreal linePadding MEMBER linePadding)
    Q_PROPERTY(qreal linesMaxWidth MEMBER linesMaxWidth)
    Q_PROPERTY(qreal rakatSpacing MEMBER rakatSpacing)
    Q_PROPERTY(qreal rakatHeadingSize MEMBER rakatHeadingSize)
    Q_PROPERTY(qreal chipMinWidth MEMBER chipMinWidth)
    Q_PROPERTY(qreal chipGap MEMBER chipGap)
    Q_PROPERTY(qreal chipHPadding MEMBER chipHPadding)
    Q_PROPERTY(qreal chipVPadding MEMBER chipVPadding)
    Q_PROPERTY(qreal chipsMaxWidth MEMBER chipsMaxWidth)
    Q_PROPERTY(qreal rakatTotalSize MEMBER rakatTotalSize)
    Q_PROPERTY(qreal noteSidePadding MEMBER noteSidePadding)
    Q_PROPERTY(qreal noteSize MEMBER noteSize)
    Q_PROPERTY(qreal noteArabicSize MEMBER noteArabicSize)
    Q_PROPERTY(qreal stopSize MEMBER stopSize)
    Q_PROPERTY(qreal stopVPadding MEMBER stopVPadding)
    Q_PROPERTY(qreal stopHPadding MEMBER stopHPadding)
    Q_PROPERTY(qreal stopBottomPadding MEMBER stopBottomPadding)

public:
    bool compact = false;
    qreal spacing = 0;     // between the rows of the column
    qreal sidePadding = 0; // left and right of the column
    qreal topSpace = 0;    // least space above the symbol
    qreal bottomSpace = 0; // least space above the note
    qreal symbolSize = 0;
    qreal captionSize = 0; // the "adhan now" label and the chips
    qreal labelTracking = 0;
    qreal titleSize = 0;
    qreal forSize = 0;
    int forWeight = 0;        // QFont::Weight: the headline style is semibold
    qreal lineSize = 0;       // adhan lines in Latin letters
    qreal arabicLineSize = 0; // adhan lines in Arabic letters
    qreal lineSpacing = 0;
    qreal linePadding = 0;
    qreal linesMaxWidth = 0;
    qreal rakatSpacing = 0;
    qreal rakatHeadingSize = 0;
    qreal chipMinWidth = 0;
    qreal chipGap = 0;
    qreal chipHPadding = 0;
    qreal chipVPadding = 0;
    qreal chipsMaxWidth = 0;
    qreal rakatTotalSize = 0;
    qreal noteSidePadding = 0;
    qreal noteSize = 0;
    qreal noteArabicSize = 0;
    qreal stopSize = 0;
    qreal stopVPadding = 0;
    qreal stopHPadding = 0;
    qreal stopBottomPadding = 0;

    bool operator==(const AdhanRingMetrics &) const = default;
};

// A short list of texts the overlay shows one below or beside the other: the
// adhan's lines, or the rak'at chips.
class AdhanRingTextList : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        TextRole = Qt::UserRole + 1,
        EmphasizedRole,
        ColorRole,
        FontFamilyRole,
        FontSizeRole,
        LineHeightRole,
    };

    struct Row {
        QString text;
        bool emphasized = false;
        QColor color;
        QString fontFamily;
        qreal fontSize = 0;
        qreal lineHeight = 0; // pixels from one line to the next
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    void setRows(const QList<Row> &rows);

private:
    QList<Row> m_rows;
};

// Everything the ringing overlay shows, decided from the shared player's
// published adhan, the bundle's labels, the blessing card and the size the
// overlay is given. The overlay only lays these out.
class AdhanRingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The bundle's labels; a key missing there falls back to English.
    Q_PROPERTY(QVariantMap labels READ labels WRITE setLabels NOTIFY labelsChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY sizeChanged)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY sizeChanged)
    // The heights the view measures of its rows at full size ("label",
    // "forLine", "lines", "rakat", "note", "stop"); the model answers with the
    // scales that make the column fit.
    Q_PROPERTY(QVariantMap rowHeights READ rowHeights WRITE setRowHeights NOTIFY fitChanged)

    Q_PROPERTY(QString tier READ tier NOTIFY sizeChanged)
    Q_PROPERTY(AdhanRingMetrics metrics READ metrics NOTIFY sizeChanged)
    // The adhan lines shrink first (to 0.65 at most), then the whole column.
    Q_PROPERTY(qreal linesScale READ linesScale NOTIFY fitChanged)
    Q_PROPERTY(qreal fitScale READ fitScale NOTIFY fitChanged)

    Q_PROPERTY(bool ringing READ ringing NOTIFY contentChanged)
    Q_PROPERTY(QString symbolGlyph READ symbolGlyph CONSTANT)
    Q_PROPERTY(QString stopGlyph READ stopGlyph CONSTANT)
    Q_PROPERTY(QString symbolFont READ symbolFont CONSTANT)
    Q_PROPERTY(QString adhanNow READ adhanNow NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString titleFont READ titleFont NOTIFY contentChanged)
    // The title's height: Amiri's own line would be far taller than its text.
    Q_PROPERTY(qreal titleLineHeight READ titleLineHeight NOTIFY contentChanged)
    Q_PROPERTY(QString forLine READ forLine NOTIFY contentChanged)
    Q_PROPERTY(bool showFor READ showFor NOTIFY contentChanged)
    Q_PROPERTY(AdhanRingTextList *lines READ lines CONSTANT)
    Q_PROPERTY(bool showRakat READ showRakat NOTIFY contentChanged)
    Q_PROPERTY(QString rakatHeading READ rakatHeading NOTIFY contentChanged)
    Q_PROPERTY(AdhanRingTextList *chips READ chips CONSTANT)
    Q_PROPERTY(int chipColumns READ chipColumns NOTIFY sizeChanged)
    Q_PROPERTY(qreal chipWidth READ chipWidth NOTIFY sizeChanged)
    Q_PROPERTY(qreal chipsWidth READ chipsWidth NOTIFY sizeChanged)
    Q_PROPERTY(QString rakatTotal READ rakatTotal NOTIFY contentChanged)
    Q_PROPERTY(bool showRakatTotal READ showRakatTotal NOTIFY contentChanged)
    Q_PROPERTY(QString noteArabic READ noteArabic NOTIFY contentChanged)
    Q_PROPERTY(QString noteLine READ noteLine NOTIFY contentChanged)
    Q_PROPERTY(QString noteArabicFont READ arabicFont CONSTANT)
    Q_PROPERTY(QString stopText READ stopText NOTIFY contentChanged)
    Q_PROPERTY(QColor backgroundTop READ backgroundTop CONSTANT)
    Q_PROPERTY(QColor backgroundBottom READ backgroundBottom CONSTANT)
    Q_PROPERTY(QColor stopColor READ stopColor CONSTANT)

public:
    // The texts of the blessing card the note shows ("fi_sabilillah"); an
    // empty text counts as absent.
    struct BlessingCard {
        QString arabic;
        QString transliteration;
        QString english;
        QString authorDuaArabic;
        QString authorDuaEnglish;
    };
    using BlessingSource = std::function<std::optional<BlessingCard>()>;
    // Where the note's card comes from, asked each time the overlay shows; an
    // empty source, or one that finds no card, gives the built-in card.
    static void setBlessingSource(BlessingSource source);
    static BlessingCard builtInBlessing();
    // The note's two lines for a card: Arabic, and transliteration with meaning,
    // each followed by the prayer for the author (the built-in one when the
    // card has none).
    static std::pair<QString, QString> noteLines(const BlessingCard &card);

    explicit AdhanRingModel(QObject *parent = nullptr);
    ~AdhanRingModel() override;

    // The player shown; the shared one unless set.
    void setPlayer(AdhanPlayer *player);

    QVariantMap labels() const;
    void setLabels(const QVariantMap &labels);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    qreal height() const { return m_height; }
    void setHeight(qreal height);
    QVariantMap rowHeights() const { return m_rowHeights; }
    void setRowHeights(const QVariantMap &heights);
    // The column's height at full size, from the rows that show.
    qreal naturalHeight() const;

    QString tier() const;
    AdhanRingMetrics metrics() const { return m_metrics; }
    qreal linesScale() const { return m_linesScale; }
    qreal fitScale() const { return m_fitScale; }

    bool ringing() const;
    QString symbolGlyph() const;
    QString stopGlyph() const;
    QString symbolFont() const;
    QString adhanNow() const;
    QString title() const;
    QString titleFont() const;
    qreal titleLineHeight() const;
    QString forLine() const;
    bool showFor() const;
    AdhanRingTextList *lines() { return &m_lines; }
    bool showRakat() const;
    QString rakatHeading() const;
    AdhanRingTextList *chips() { return &m_chips; }
    int chipColumns() const { return m_chipColumns; }
    qreal chipWidth() const { return m_chipWidth; }
    qreal chipsWidth() const { return m_chipsWidth; }
    QString rakatTotal() const;
    bool showRakatTotal() const;
    QString noteArabic() const { return m_note.first; }
    QString noteLine() const { return m_note.second; }
    QString arabicFont() const;
    QString stopText() const;
    QColor backgroundTop() const;
    QColor backgroundBottom() const;
    QColor stopColor() const;

    // Ends the adhan: the overlay's Stop button.
    Q_INVOKABLE void stop();

    // The tier's measures for a window of that size.
    static AdhanRingMetrics metricsFor(qreal width, qreal height);

Q_SIGNALS:
    void labelsChanged();
    void sizeChanged();
    void fitChanged();
    void contentChanged();

private:
    QString label(const QString &key) const;
    void refresh();
    void refit();
    void rebuildRows();

    QPointer<AdhanPlayer> m_player;
    QList<QMetaObject::Connection> m_connections;
    QMap<QString, QString> m_labels;
    qreal m_width = 0;
    qreal m_height = 0;
    QVariantMap m_rowHeights;
    AdhanRingMetrics m_metrics;
    qreal m_linesScale = 1;
    qreal m_fitScale = 1;
    int m_chipColumns = 1;
    qreal m_chipWidth = 0;
    qreal m_chipsWidth = 0;
    AdhanRingTextList m_lines;
    AdhanRingTextList m_chips;
    std::pair<QString, QString> m_note;
};
