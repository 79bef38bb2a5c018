/*
 * Turns para and surah metadata into display rows and serves them to QML through named roles.
 * QuranBrowseModel holds two such lists and rebuilds both in filter() whenever the search, the
 * library or the library's surahs or paras change. Each rebuild runs the matching QuranBrowse
 * filter, maps every match through paraRow or surahRow, and hands the result to replace(). Both
 * lists are always filtered, so switching the tab, which is read from the settings, needs no new
 * filtering.
 */
#include "quran/QuranBrowseModel.h"

#include "model/Theme.h"
#include "quran/QuranBrowse.h"
#include "tools/ToolStyle.h"

using namespace Qt::StringLiterals;

QuranBrowseList::Row QuranBrowseList::paraRow(const QuranLibrary::ParaMeta &para)
{
    // A pick goes to the para's first verse. The trailing text is left empty when the ayah count
    // is below 1, so a para without a count shows no "0 ayahs".
    return {
        .number = QString::number(para.id),
        .title = u"Para %1"_s.arg(para.id),
        .subtitle
        = u"Starts %1 %2:%3"_s.arg(para.startSurahName).arg(para.startSurah).arg(para.startAyah),
        .trailing = para.ayahCount >= 1 ? u"%1 ayahs"_s.arg(para.ayahCount) : QString(),
        .surah = para.startSurah,
        .ayah = para.startAyah,
    };
}

QuranBrowseList::Row QuranBrowseList::surahRow(const QuranLibrary::SurahMeta &surah)
{
    // A picked surah always opens at ayah 1, and the trailing text is the bare ayah count.
    return {
        .number = QString::number(surah.id),
        .title = surah.englishName,
        .arabicName = surah.name,
        .subtitle = surah.englishNameTranslation,
        .trailing = QString::number(surah.numberOfAyahs),
        .trailingNote = surah.revelationType,
        .surah = surah.id,
        .ayah = 1,
    };
}

int QuranBrowseList::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QuranBrowseList::data(const QModelIndex &index, int role) const
{
    // This rejects an invalid or out-of-range index before m_rows is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case NumberRole:
        return row.number;
    case ArabicNameRole:
        return row.arabicName;
    case SubtitleRole:
        return row.subtitle;
    case TrailingRole:
        return row.trailing;
    case TrailingNoteRole:
        return row.trailingNote;
    case SurahRole:
        return row.surah;
    case AyahRole:
        return row.ayah;
    default:
        return {};
    }
}

QHash<int, QByteArray> QuranBrowseList::roleNames() const
{
    return {
        {NumberRole, "number"},     {TitleRole, "title"},       {ArabicNameRole, "arabicName"},
        {SubtitleRole, "subtitle"}, {TrailingRole, "trailing"}, {TrailingNoteRole, "trailingNote"},
        {SurahRole, "surah"},       {AyahRole, "ayah"},
    };
}

void QuranBrowseList::replace(const QList<Row> &rows)
{
    // Equal rows signal no reset, so a search change that leaves the same matches does not rebuild
    // the views.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QuranBrowseModel::QuranBrowseModel(QObject *parent)
    : QObject(parent)
    , m_paras(this)
    , m_surahs(this)
{
    // m_library starts null, so this call passes the equality check, connects the library's
    // signals and fills both lists.
    setLibrary(&QuranLibrary::shared());
}

void QuranBrowseModel::setSettings(AppSettings *settings)
{
    if (m_settings == settings)
        return;
    // Dropping the old connection first stops a replaced settings object from still driving
    // tabChanged. tabChanged is emitted because tab() now reads from the new settings.
    disconnect(m_tabConnection);
    m_settings = settings;
    if (settings) {
        m_tabConnection = connect(settings, &AppSettings::quranBrowseTabChanged, this,
                                  &QuranBrowseModel::tabChanged);
    }
    Q_EMIT settingsChanged();
    Q_EMIT tabChanged();
}

void QuranBrowseModel::setLibrary(QuranLibrary *library)
{
    if (m_library == library)
        return;
    // Dropping both old connections first keeps a replaced library from still triggering filter().
    disconnect(m_surahsConnection);
    disconnect(m_parasConnection);
    m_library = library;
    if (library) {
        m_surahsConnection
            = connect(library, &QuranLibrary::surahsChanged, this, &QuranBrowseModel::filter);
        m_parasConnection
            = connect(library, &QuranLibrary::parasChanged, this, &QuranBrowseModel::filter);
    }
    Q_EMIT libraryChanged();
    // This runs even for a null library, which empties both lists.
    filter();
}

void QuranBrowseModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
    filter();
}

QString QuranBrowseModel::tab() const
{
    // Without settings the para tab is shown, and setTab below changes nothing.
    return m_settings ? m_settings->quranBrowseTab() : paraTab;
}

void QuranBrowseModel::setTab(const QString &tab)
{
    if (m_settings)
        m_settings->setQuranBrowseTab(tab);
}

qreal QuranBrowseModel::arabicNameSize() const
{
    return ToolStyle::arabicSize(ToolStyle::subheadline);
}

qreal QuranBrowseModel::numberSize() const
{
    // These sizes depend on the tab, so they are notified through tabChanged.
    return showsParas() ? ToolStyle::title3 : ToolStyle::body;
}

qreal QuranBrowseModel::subtitleSize() const
{
    return showsParas() ? ToolStyle::caption : ToolStyle::caption2;
}

qreal QuranBrowseModel::trailingSize() const
{
    return showsParas() ? ToolStyle::caption2 : ToolStyle::caption;
}

QColor QuranBrowseModel::segmentFill(bool selected) const
{
    return selected ? Theme::gold() : QColor(Qt::transparent);
}

QColor QuranBrowseModel::segmentTextColor(bool selected) const
{
    return selected ? Theme::bg() : QColor(Qt::white);
}

// filter() builds fresh rows for both lists from the library's current data. listsChanged is
// emitted on every run because showsEmptyState depends on the library's surahs.
void QuranBrowseModel::filter()
{
    QList<QuranBrowseList::Row> paraRows;
    QList<QuranBrowseList::Row> surahRows;
    if (m_library) {
        for (const QuranLibrary::ParaMeta &para :
             QuranBrowse::filteredParas(m_library->paras(), m_search))
            paraRows.append(QuranBrowseList::paraRow(para));
        for (const QuranLibrary::SurahMeta &surah :
             QuranBrowse::filteredSurahs(m_library->surahs(), m_search))
            surahRows.append(QuranBrowseList::surahRow(surah));
    }
    m_paras.replace(paraRows);
    m_surahs.replace(surahRows);
    Q_EMIT listsChanged();
}
