#pragma once

#include "quran/QuranLibrary.h"
#include "settings/AppSettings.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One list of the browse sheet, paras or surahs, as the rows show them; each
// row carries the verse a pick goes to.
class QuranBrowseList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The browse sheet owns its lists")

public:
    enum Role {
        NumberRole = Qt::UserRole + 1, // the para's or surah's number
        TitleRole,                     // "Para 2", or the surah's English name
        ArabicNameRole,                // the surah's Arabic name; empty for a para
        SubtitleRole,                  // "Starts …", or the meaning of the surah's name
        TrailingRole,                  // "141 ayahs" (empty for none), or the ayah count
        TrailingNoteRole,              // the place of revelation; empty for a para
        SurahRole,                     // where a pick goes
        AyahRole,
    };

    struct Row {
        QString number;
        QString title;
        QString arabicName;
        QString subtitle;
        QString trailing;
        QString trailingNote;
        int surah = 0;
        int ayah = 0;

        friend bool operator==(const Row &, const Row &) = default;
    };

    static Row paraRow(const QuranLibrary::ParaMeta &para);
    static Row surahRow(const QuranLibrary::SurahMeta &surah);

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    // Shows `rows` instead, telling the views only when they differ.
    void replace(const QList<Row> &rows);

private:
    QList<Row> m_rows;
};

// The browse sheet: the 30 paras or the 114 surahs, switched by a picker
// whose choice the settings keep, narrowed by a search field. A pick is
// handed to the opener; the sheet neither moves the reader nor closes itself.
class QuranBrowseModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // QuranLibrary::shared() unless another is handed in.
    Q_PROPERTY(QuranLibrary *library READ library WRITE setLibrary NOTIFY libraryChanged)
    // The search as typed.
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // "para" or "surah", kept in the settings; any other stored value shows surahs.
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool showsParas READ showsParas NOTIFY tabChanged)
    // Nothing loaded yet: the empty state instead of either list.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY listsChanged)
    Q_PROPERTY(QuranBrowseList *paras READ paras CONSTANT)
    Q_PROPERTY(QuranBrowseList *surahs READ surahs CONSTANT)

    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString closeText MEMBER closeText CONSTANT)
    Q_PROPERTY(QString pickerLabel MEMBER pickerLabel CONSTANT)
    Q_PROPERTY(QString paraTabText MEMBER paraTabText CONSTANT)
    Q_PROPERTY(QString surahTabText MEMBER surahTabText CONSTANT)
    Q_PROPERTY(QString paraTab MEMBER paraTab CONSTANT)
    Q_PROPERTY(QString surahTab MEMBER surahTab CONSTANT)
    Q_PROPERTY(QString searchPlaceholder MEMBER searchPlaceholder CONSTANT)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString emptySymbol MEMBER emptySymbol CONSTANT)

    Q_PROPERTY(qreal minimumWidth MEMBER minimumWidth CONSTANT)
    Q_PROPERTY(qreal minimumHeight MEMBER minimumHeight CONSTANT)
    Q_PROPERTY(qreal sidePadding MEMBER sidePadding CONSTANT)
    Q_PROPERTY(qreal pickerTopPadding MEMBER pickerTopPadding CONSTANT)
    Q_PROPERTY(qreal pickerBottomPadding MEMBER pickerBottomPadding CONSTANT)
    Q_PROPERTY(qreal searchBottomPadding MEMBER searchBottomPadding CONSTANT)
    Q_PROPERTY(qreal rowSpacing MEMBER rowSpacing CONSTANT)
    Q_PROPERTY(qreal rowVerticalPadding MEMBER rowVerticalPadding CONSTANT)
    Q_PROPERTY(qreal lineSpacing MEMBER lineSpacing CONSTANT)
    Q_PROPERTY(qreal numberWidth MEMBER numberWidth CONSTANT)
    Q_PROPERTY(qreal fieldHeight MEMBER fieldHeight CONSTANT)
    Q_PROPERTY(qreal segmentHeight MEMBER segmentHeight CONSTANT)
    Q_PROPERTY(qreal cornerRadius MEMBER cornerRadius CONSTANT)
    Q_PROPERTY(qreal emptySymbolSize MEMBER emptySymbolSize CONSTANT)
    // Type sizes of the rows: the para list sets its numbers larger, the
    // surah list its ayah counts in bold.
    Q_PROPERTY(qreal arabicNameSize READ arabicNameSize CONSTANT)
    Q_PROPERTY(qreal numberSize READ numberSize NOTIFY tabChanged)
    Q_PROPERTY(qreal subtitleSize READ subtitleSize NOTIFY tabChanged)
    Q_PROPERTY(qreal trailingSize READ trailingSize NOTIFY tabChanged)
    Q_PROPERTY(bool trailingBold READ trailingBold NOTIFY tabChanged)

public:
    explicit QuranBrowseModel(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    QuranLibrary *library() const { return m_library; }
    void setLibrary(QuranLibrary *library);
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    QString tab() const;
    void setTab(const QString &tab);
    bool showsParas() const { return tab() == paraTab; }
    bool showsEmptyState() const { return !m_library || m_library->surahs().isEmpty(); }
    QuranBrowseList *paras() { return &m_paras; }
    QuranBrowseList *surahs() { return &m_surahs; }
    qreal arabicNameSize() const;
    qreal numberSize() const;
    qreal subtitleSize() const;
    qreal trailingSize() const;
    bool trailingBold() const { return !showsParas(); }

    // The picker's segments: the chosen one gold.
    Q_INVOKABLE QColor segmentFill(bool selected) const;
    Q_INVOKABLE QColor segmentTextColor(bool selected) const;

Q_SIGNALS:
    void settingsChanged();
    void libraryChanged();
    void searchChanged();
    void tabChanged();
    void listsChanged();

private:
    void filter();

    QPointer<AppSettings> m_settings;
    QPointer<QuranLibrary> m_library;
    QMetaObject::Connection m_surahsConnection;
    QMetaObject::Connection m_parasConnection;
    QMetaObject::Connection m_tabConnection;
    QString m_search;
    QuranBrowseList m_paras;
    QuranBrowseList m_surahs;

    const QString title = QStringLiteral("Qur’an");
    const QString closeText = QStringLiteral("Close");
    const QString pickerLabel = QStringLiteral("Browse");
    const QString paraTabText = QStringLiteral("Paras (30)");
    const QString surahTabText = QStringLiteral("Surahs (114)");
    const QString paraTab = QStringLiteral("para");
    const QString surahTab = QStringLiteral("surah");
    const QString searchPlaceholder = QStringLiteral("Search…");
    const QString emptyTitle = QStringLiteral("Qur’an not loaded yet");
    const QString emptyDescription
        = QStringLiteral("Close and open Read Qur’an again, or wait for the download to finish.");
    const QString emptySymbol = QStringLiteral("book.closed");

    const qreal minimumWidth = 420;
    const qreal minimumHeight = 520;
    const qreal sidePadding = 16;
    const qreal pickerTopPadding = 12;
    const qreal pickerBottomPadding = 8;
    const qreal searchBottomPadding = 8;
    const qreal rowSpacing = 12;
    const qreal rowVerticalPadding = 8;
    const qreal lineSpacing = 2;
    const qreal numberWidth = 36;
    const qreal fieldHeight = 30;
    const qreal segmentHeight = 28;
    const qreal cornerRadius = 7;
    const qreal emptySymbolSize = 40;
};
