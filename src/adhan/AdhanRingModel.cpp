/*
 * Prepares what the adhan overlay shows from AdhanPlayer's state. refresh() runs on each followed
 * player signal: it picks the blessing note, rebuilds the text rows of the adhan lines and rakat
 * chips, and refits. setWidth, setHeight and setRowHeights also feed refit(), which chooses a
 * metrics tier with metricsFor, lays the chips out in a grid, and shrinks the lines, then the
 * whole column, when the measured rows do not fit. The blessing source is shared, guarded by a
 * mutex and copied out before it is called. Each signal goes out only when its part changed.
 */
#include "adhan/AdhanRingModel.h"

#include "adhan/AdhanPlayer.h"
#include "model/AdhanTexts.h"
#include "model/LocalLabels.h"
#include "model/Theme.h"

#include <QFont>
#include <QMutex>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The text styles the overlay uses, as pixel sizes for a desktop screen.
namespace TextStyle {
constexpr qreal caption2 = 11;
constexpr qreal caption = 12;
constexpr qreal footnote = 13;
constexpr qreal subheadline = 14;
constexpr qreal callout = 15;
constexpr qreal headline = 15;
constexpr qreal body = 15;
constexpr qreal title3 = 18;
} // namespace TextStyle

// Amiri draws its letters small for their size; this brings Arabic lines to
// the visual size of the Latin ones beside them.
constexpr qreal arabicScale = 1.3;
// Line heights as multiples of the font size. Amiri's own line is very tall,
// made for marks stacked above and below its letters; a line of the call
// needs far less.
constexpr qreal arabicLineHeight = 1.45;
constexpr qreal latinLineHeight = 1.36;

// The adhan lines never shrink below 65 % of their height; past that only fitScale shrinks the
// whole column.
constexpr qreal smallestLinesScale = 0.65;
// Added above the rakat row in naturalHeight and only when that row shows.
constexpr qreal rakatTopPadding = 2;

const QString uiFont = u"Noto Sans"_s;
const QString arabicFontFamily = u"Amiri"_s;

// Guards blessingSource; refresh copies the source under the lock and calls it outside.
QMutex blessingMutex;
AdhanRingModel::BlessingSource blessingSource;

// True when any character is in the Arabic script, so one Arabic letter in a mixed line picks the
// Arabic font and sizes.
bool hasArabic(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// The text without the characters `strip` picks at either end.
template<typename Strip>
QString trimmed(QStringView text, Strip strip)
{
    // Two indices close in from each end; a text made only of stripped characters ends with begin
    // == end and gives an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && strip(text[begin]))
        ++begin;
    while (end > begin && strip(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// An adhan line loses its spaces and tabs (its line breaks are split off).
bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A blessing text loses horizontal white space of any kind.
bool isHorizontalSpace(QChar c)
{
    // Separator_Space also covers the no-break space, so one at either end of a blessing goes as
    // well.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

int AdhanRingTextList::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AdhanRingTextList::data(const QModelIndex &index, int role) const
{
    // An index from another model, a child index or a row out of range gives an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return row.text;
    case EmphasizedRole:
        return row.emphasized;
    case ColorRole:
        return row.color;
    case FontFamilyRole:
        return row.fontFamily;
    case FontSizeRole:
        return row.fontSize;
    case LineHeightRole:
        return row.lineHeight;
    default:
        return {};
    }
}

QHash<int, QByteArray> AdhanRingTextList::roleNames() const
{
    // QML delegates see other names than the enum's: the text is "content", the color "textColor"
    // and the line height "lineStep".
    return {{TextRole, "content"},      {EmphasizedRole, "emphasized"},
            {ColorRole, "textColor"},   {FontFamilyRole, "fontFamily"},
            {FontSizeRole, "fontSize"}, {LineHeightRole, "lineStep"}};
}

void AdhanRingTextList::setRows(const QList<Row> &rows)
{
    // Equal rows reset nothing, so a refresh with unchanged text leaves the delegates in place.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void AdhanRingModel::setBlessingSource(BlessingSource source)
{
    const QMutexLocker lock(&blessingMutex);
    blessingSource = std::move(source);
}

AdhanRingModel::BlessingCard AdhanRingModel::builtInBlessing()
{
    return {.arabic = u"في سبيل الله"_s,
            .transliteration = u"Fi sabilillah"_s,
            .english = u"For the sake of Allah"_s,
            .authorDuaArabic = u"جزاهم الله خيراً"_s,
            .authorDuaEnglish = u"May Allah reward the author"_s};
}

std::pair<QString, QString> AdhanRingModel::noteLines(const BlessingCard &card)
{
    // Example: the built-in card gives "Fi sabilillah — For the sake of Allah  ·  May Allah reward
    // the author" as its second line. An empty transliteration or English leaves the other alone
    // without the dash. An empty dua falls back to the built-in one. The Arabic line is not
    // trimmed.
    const BlessingCard builtIn = builtInBlessing();
    const QString transliteration = trimmed(card.transliteration, isHorizontalSpace);
    const QString english = trimmed(card.english, isHorizontalSpace);
    QString meaning = transliteration.isEmpty() ? english
                      : english.isEmpty()       ? transliteration
                                                : transliteration + u" — "_s + english;
    const QString duaArabic
        = card.authorDuaArabic.isEmpty() ? builtIn.authorDuaArabic : card.authorDuaArabic;
    const QString duaEnglish
        = card.authorDuaEnglish.isEmpty() ? builtIn.authorDuaEnglish : card.authorDuaEnglish;
    return {card.arabic + u"  ·  "_s + duaArabic, meaning + u"  ·  "_s + duaEnglish};
}

// Starts on the smallest tier, since a 0 × 0 window measures below 700 px high, until setWidth and
// setHeight arrive.
AdhanRingModel::AdhanRingModel(QObject *parent)
    : QObject(parent)
    , m_metrics(metricsFor(0, 0))
{
    setPlayer(&AdhanPlayer::shared());
}

AdhanRingModel::~AdhanRingModel() = default;

void AdhanRingModel::setPlayer(AdhanPlayer *player)
{
    // Connections to an earlier player go first, so a player switched away from no longer
    // refreshes this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_player = player;
    if (player) {
        for (auto signal : {&AdhanPlayer::ringingChanged, &AdhanPlayer::activeTitleChanged,
                            &AdhanPlayer::activeTextChanged, &AdhanPlayer::activePrayerNameChanged,
                            &AdhanPlayer::rakatTitleChanged, &AdhanPlayer::rakatLinesChanged,
                            &AdhanPlayer::rakatTotalChanged})
            m_connections << connect(player, signal, this, &AdhanRingModel::refresh);
    }
    // Refreshed even for a null player, which empties the lines and chips.
    refresh();
}

QVariantMap AdhanRingModel::labels() const
{
    QVariantMap map;
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void AdhanRingModel::setLabels(const QVariantMap &labels)
{
    QMap<QString, QString> texts;
    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    // Values are compared after conversion to text. Changed labels also change texts built from
    // them, hence contentChanged.
    if (texts == m_labels)
        return;
    m_labels = texts;
    Q_EMIT labelsChanged();
    Q_EMIT contentChanged();
}

QString AdhanRingModel::label(const QString &key) const
{
    // A key with no label shows as the key itself.
    return LocalLabels::lookup(m_labels, key).value_or(key);
}

void AdhanRingModel::setWidth(qreal width)
{
    // qFuzzyCompare does not work near zero; adding 1 to both sides lets a width of 0 be compared.
    if (qFuzzyCompare(m_width + 1, width + 1))
        return;
    m_width = width;
    refit();
}

void AdhanRingModel::setHeight(qreal height)
{
    if (qFuzzyCompare(m_height + 1, height + 1))
        return;
    m_height = height;
    refit();
}

void AdhanRingModel::setRowHeights(const QVariantMap &heights)
{
    // The row heights are measured by the view; each change refits, so the scales follow the real
    // text.
    if (heights == m_rowHeights)
        return;
    m_rowHeights = heights;
    refit();
}

qreal AdhanRingModel::naturalHeight() const
{
    const auto row
        = [this](const char *name) { return m_rowHeights.value(QLatin1String(name)).toReal(); };
    const AdhanRingMetrics &m = m_metrics;
    // The two flexible spaces at their least, the rows that show, and the
    // column's spacing between every two of them.
    int rows = 8;
    qreal height = m.topSpace + m.symbolSize + row("label") + titleLineHeight() + row("lines")
                   + m.bottomSpace + row("note") + row("stop") + m.stopBottomPadding;
    if (showFor()) {
        height += row("forLine");
        ++rows;
    }
    if (showRakat()) {
        height += row("rakat") + rakatTopPadding;
        ++rows;
    }
    // Eight rows give seven spacings; with the for line and the rakat row shown, ten rows give
    // nine.
    return height + (rows - 1) * m.spacing;
}

AdhanRingMetrics AdhanRingModel::metricsFor(qreal width, qreal height)
{
    AdhanRingMetrics m;
    qreal lineSize = 0;
    // Three tiers: below 700 px high is small; below 780 px high or 520 px wide is medium;
    // otherwise large. Small and medium share every compact value except spacing, symbol, title
    // and line sizes.
    if (height < 700) {
        m.compact = true;
        m.spacing = 8;
        m.symbolSize = 36;
        m.titleSize = 24;
        lineSize = TextStyle::footnote;
    } else if (height < 780 || width < 520) {
        m.compact = true;
        m.spacing = 12;
        m.symbolSize = 48;
        m.titleSize = 28;
        lineSize = TextStyle::callout;
    } else {
        m.compact = false;
        m.spacing = 22;
        m.symbolSize = 70;
        m.titleSize = 34;
        lineSize = TextStyle::title3;
    }
    const bool c = m.compact;
    m.sidePadding = c ? 14 : 24;
    m.topSpace = c ? 6 : 16;
    m.bottomSpace = c ? 4 : 12;
    m.captionSize = TextStyle::caption2;
    m.labelTracking = 2;
    m.forSize = c ? TextStyle::subheadline : TextStyle::headline;
    m.forWeight = c ? QFont::Normal : QFont::DemiBold;
    m.lineSize = lineSize;
    // Arabic lines are 1.3 times the Latin size, rounded: 13 gives 17, 15 gives 20, 18 gives 23.
    m.arabicLineSize = std::round(lineSize * arabicScale);
    m.lineSpacing = c ? 3 : 6;
    m.linePadding = c ? 4 : 12;
    // The lines column stays within 560 px and the side margins, and never goes below 0 in a
    // narrow window.
    m.linesMaxWidth = std::max<qreal>(0, std::min<qreal>(560, width - (c ? 28 : 56)));
    m.rakatSpacing = c ? 6 : 8;
    m.rakatHeadingSize = c ? TextStyle::caption : TextStyle::subheadline;
    m.chipMinWidth = c ? 72 : 88;
    m.chipGap = 8;
    m.chipHPadding = c ? 8 : 10;
    m.chipVPadding = c ? 5 : 6;
    m.chipsMaxWidth = c ? 340 : 420;
    m.rakatTotalSize = c ? TextStyle::caption : TextStyle::callout;
    m.noteSidePadding = c ? 8 : 16;
    m.noteSize = TextStyle::caption2;
    m.noteArabicSize = std::round(TextStyle::caption2 * arabicScale);
    m.stopSize = c ? TextStyle::body : TextStyle::title3;
    m.stopVPadding = c ? 12 : 16;
    m.stopHPadding = c ? 36 : 50;
    m.stopBottomPadding = c ? 20 : 40;
    return m;
}

QString AdhanRingModel::tier() const
{
    // The tier name is decided here from the height alone; small and medium both carry compact
    // metrics.
    if (m_height < 700)
        return u"small"_s;
    return m_metrics.compact ? u"medium"_s : u"large"_s;
}

void AdhanRingModel::refit()
{
    const AdhanRingMetrics metrics = metricsFor(m_width, m_height);
    // A tier change rebuilds the rows first, since each row carries its own font size and line
    // height.
    const bool restyled = metrics != m_metrics;
    m_metrics = metrics;
    if (restyled)
        rebuildRows(); // the rows carry their font sizes

    // An adaptive grid: as many columns of at least the least width as fit,
    // then as few rows as the chips need, filled evenly (six chips in two
    // rows of three rather than four and two).
    const qreal room
        = std::max<qreal>(0, std::min(metrics.chipsMaxWidth, m_width - 2 * metrics.sidePadding));
    // Example: a 600 px wide window on the large tier has room min(420, 552) = 420 and fits
    // int(428 / 96) = 4 columns of (420 − 24) / 4 = 99 px. Six chips need two rows, so columns
    // becomes 3 and chipsWidth 3 × 99 + 2 × 8 = 313. No chips count as one.
    const int fitting
        = std::max(1, int((room + metrics.chipGap) / (metrics.chipMinWidth + metrics.chipGap)));
    const qreal chipWidth = std::max<qreal>(0, (room - (fitting - 1) * metrics.chipGap) / fitting);
    const int chipCount = std::max(1, int(m_chips.rows().size()));
    const int rowsNeeded = (chipCount + fitting - 1) / fitting;
    const int columns = std::min(fitting, (chipCount + rowsNeeded - 1) / rowsNeeded);
    const qreal chipsWidth = columns * chipWidth + (columns - 1) * metrics.chipGap;
    const bool sized = restyled || columns != m_chipColumns
                       || !qFuzzyCompare(chipWidth + 1, m_chipWidth + 1)
                       || !qFuzzyCompare(chipsWidth + 1, m_chipsWidth + 1);
    m_chipColumns = columns;
    m_chipWidth = chipWidth;
    m_chipsWidth = chipsWidth;

    // Too tall for the window: the adhan lines give way first, then the
    // whole column, so the Stop button always stays on screen.
    qreal linesScale = 1;
    qreal fitScale = 1;
    const qreal lines = m_rowHeights.value(u"lines"_s).toReal();
    const qreal rest = naturalHeight() - lines;
    if (m_height > 0 && lines > 0 && rest + lines > m_height) {
        linesScale = std::clamp((m_height - rest) / lines, smallestLinesScale, 1.0);
        fitScale = std::min(1.0, m_height / (rest + lines * linesScale));
    }
    const bool fitted
        = !qFuzzyCompare(linesScale, m_linesScale) || !qFuzzyCompare(fitScale, m_fitScale);
    m_linesScale = linesScale;
    m_fitScale = fitScale;

    // Each signal goes out only for its own change, after all fields are stored, so a listener
    // reads a consistent set.
    if (sized)
        Q_EMIT sizeChanged();
    if (restyled)
        Q_EMIT contentChanged(); // the title's height follows the tier's title size
    if (fitted)
        Q_EMIT fitChanged();
}

void AdhanRingModel::refresh()
{
    // The note's card is read afresh whenever the overlay has something to show.
    if (m_player && m_player->ringing()) {
        // Called outside the lock, so a slow source blocks no other caller. A source that returns
        // nothing, or no source at all, gives the built-in card.
        BlessingSource source;
        {
            const QMutexLocker lock(&blessingMutex);
            source = blessingSource;
        }
        const std::optional<BlessingCard> card = source ? source() : std::nullopt;
        m_note = noteLines(card.value_or(builtInBlessing()));
    } else if (m_note.first.isEmpty()) {
        // While nothing rings, the last note is kept; only the first refresh fills it from the
        // built-in card.
        m_note = noteLines(builtInBlessing());
    }
    // Rows before refit: refit's chip grid counts the chips that rebuildRows has just set.
    rebuildRows();
    refit();
    Q_EMIT contentChanged();
}

void AdhanRingModel::rebuildRows()
{
    QList<AdhanRingTextList::Row> lines;
    const QString text = m_player ? m_player->activeText() : QString();
    const QColor white = QColor::fromRgbF(1, 1, 1, 0.92f);
    // Each line break starts a row. Lines empty after trimming spaces and tabs are skipped, and a
    // line holding the dawn extra is drawn emphasized in gold.
    for (QStringView piece : QStringView(text).split(u'\n')) {
        const QString line = trimmed(piece, isSpaceOrTab);
        if (line.isEmpty())
            continue;
        const bool dawnLine = AdhanTexts::containsFajrExtra(line);
        const bool arabic = hasArabic(line);
        // Line heights are rounded: an 18 px Latin line steps 24 px (18 × 1.36 = 24.48) and a 23
        // px Arabic one 33 px (23 × 1.45 = 33.35).
        lines.append({.text = line,
                      .emphasized = dawnLine,
                      .color = dawnLine ? Theme::gold() : white,
                      .fontFamily = arabic ? arabicFontFamily : uiFont,
                      .fontSize = arabic ? m_metrics.arabicLineSize : m_metrics.lineSize,
                      .lineHeight = std::round((arabic ? m_metrics.arabicLineSize * arabicLineHeight
                                                       : m_metrics.lineSize * latinLineHeight))});
    }
    m_lines.setRows(lines);

    QList<AdhanRingTextList::Row> chips;
    for (const QString &chip : m_player ? m_player->rakatLines() : QStringList()) {
        const bool arabic = hasArabic(chip);
        // Chips use the 11 px caption size, or 14 px for Arabic (11 × 1.3 = 14.3, rounded).
        chips.append({.text = chip,
                      .color = Qt::white,
                      .fontFamily = arabic ? arabicFontFamily : uiFont,
                      .fontSize = std::round(m_metrics.captionSize * (arabic ? arabicScale : 1))});
    }
    m_chips.setRows(chips);
}

bool AdhanRingModel::ringing() const
{
    return m_player && m_player->ringing();
}

// Material Design Icons: the moon with stars, and the square of Stop.
QString AdhanRingModel::symbolGlyph() const
{
    return QString(QChar(0xF594));
}

QString AdhanRingModel::stopGlyph() const
{
    return QString(QChar(0xF4DB));
}

QString AdhanRingModel::symbolFont() const
{
    return u"Material Design Icons"_s;
}

QString AdhanRingModel::adhanNow() const
{
    // Upper-cased after lookup, so a missing label shows its key in capitals.
    return label(u"adhan_now"_s).toUpper();
}

QString AdhanRingModel::title() const
{
    return m_player ? m_player->activeTitle() : QString();
}

QString AdhanRingModel::titleFont() const
{
    return hasArabic(title()) ? arabicFontFamily : uiFont;
}

qreal AdhanRingModel::titleLineHeight() const
{
    // The title's line height follows its script like the adhan lines and enters naturalHeight
    // directly.
    return std::round(m_metrics.titleSize
                      * (hasArabic(title()) ? arabicLineHeight : latinLineHeight));
}

QString AdhanRingModel::forLine() const
{
    // Empty unless showFor(), which also decides whether naturalHeight counts the for row.
    return showFor() ? label(u"adhan_for"_s) + u' ' + m_player->activePrayerName() : QString();
}

bool AdhanRingModel::showFor() const
{
    return m_player && !m_player->activePrayerName().isEmpty();
}

bool AdhanRingModel::showRakat() const
{
    return m_player && !m_player->rakatLines().isEmpty();
}

QString AdhanRingModel::rakatHeading() const
{
    // Heading and total stay empty without rakat lines; a total shows only beside them.
    return showRakat() ? label(u"rk_rakats"_s) + u" · "_s + m_player->rakatTitle() : QString();
}

QString AdhanRingModel::rakatTotal() const
{
    return showRakatTotal() ? m_player->rakatTotal() : QString();
}

bool AdhanRingModel::showRakatTotal() const
{
    return showRakat() && !m_player->rakatTotal().isEmpty();
}

QString AdhanRingModel::arabicFont() const
{
    return arabicFontFamily;
}

QString AdhanRingModel::stopText() const
{
    return label(u"stop"_s);
}

QColor AdhanRingModel::backgroundTop() const
{
    return Theme::bg();
}

QColor AdhanRingModel::backgroundBottom() const
{
    return QColor::fromRgbF(0.08f, 0.06f, 0.02f);
}

QColor AdhanRingModel::stopColor() const
{
    return QColor::fromRgbF(1, 0, 0, 0.85f);
}

void AdhanRingModel::stop()
{
    // Does nothing without a player.
    if (m_player)
        m_player->stop();
}
