#pragma once

#include "quran/QuranLibrary.h"
#include "quran/QuranPageStyle.h"
#include "settings/AppSettings.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

// The Qur'an reader: one ayah at a time, the Arabic text over the user's
// translation, from the shared text store. It opens where the user stopped,
// moves ayah by ayah across surahs (never wrapping at the ends), keeps the
// position in the settings after every move, and has a reading full screen
// that also takes the window into full screen unless it is there already.
//
// One reader lives for one showing: the view calls appear() when it comes on
// screen and disappear() when it goes (the destructor does, if the view did
// not). Every text, size and colour the view shows is decided here.
class QuranReaderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    // What the reader shows above its background, first match wins.
    enum class Content {
        Loading, // the first load runs
        Failed,  // the last load failed: its message and "Try again"
        Page,    // the current ayah
        Waiting, // ready, but the selected surah has no ayahs: a spinner
        Nothing,
    };
    Q_ENUM(Content)

private:
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // QuranLibrary::shared() unless another is handed in before appear().
    Q_PROPERTY(QuranLibrary *library READ library WRITE setLibrary NOTIFY libraryChanged)

    Q_PROPERTY(int selectedSurah READ selectedSurah NOTIFY positionChanged)
    Q_PROPERTY(int ayahIndex READ ayahIndex NOTIFY positionChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY fullscreenChanged)
    Q_PROPERTY(bool showBrowse READ showBrowse NOTIFY showBrowseChanged)

    // Everything below follows from the state, the library and the settings.
    Q_PROPERTY(Content content READ content NOTIFY viewChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY viewChanged)
    Q_PROPERTY(bool showsToolbar READ showsToolbar NOTIFY viewChanged)
    Q_PROPERTY(bool showsBottomBar READ showsBottomBar NOTIFY viewChanged)
    Q_PROPERTY(bool showsFullscreenControls READ showsFullscreenControls NOTIFY viewChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY viewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY viewChanged)

    // The page.
    Q_PROPERTY(bool hasHeader READ hasHeader NOTIFY viewChanged)
    Q_PROPERTY(QString surahNameText READ surahNameText NOTIFY viewChanged)
    Q_PROPERTY(QString englishLineText READ englishLineText NOTIFY viewChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY viewChanged)
    Q_PROPERTY(bool showsSavedNote READ showsSavedNote NOTIFY viewChanged)
    Q_PROPERTY(QString arabicText READ arabicText NOTIFY viewChanged)
    Q_PROPERTY(QString translationText READ translationText NOTIFY viewChanged)
    Q_PROPERTY(bool translationRightToLeft READ translationRightToLeft NOTIFY viewChanged)
    Q_PROPERTY(QString translationFont READ translationFont NOTIFY viewChanged)

    // The page's measures, in pixels; larger in reading full screen.
    Q_PROPERTY(qreal arabicSize READ arabicSize NOTIFY viewChanged)
    Q_PROPERTY(qreal arabicLineHeight READ arabicLineHeight NOTIFY viewChanged)
    Q_PROPERTY(qreal translationSize READ translationSize NOTIFY viewChanged)
    Q_PROPERTY(qreal translationLineHeight READ translationLineHeight NOTIFY viewChanged)
    Q_PROPERTY(qreal surahNameSize READ surahNameSize NOTIFY viewChanged)
    Q_PROPERTY(qreal englishLineSize READ englishLineSize NOTIFY viewChanged)
    Q_PROPERTY(qreal positionLineSize READ positionLineSize NOTIFY viewChanged)
    Q_PROPERTY(qreal pageSpacing READ pageSpacing NOTIFY viewChanged)
    Q_PROPERTY(qreal headerTopSpace READ headerTopSpace NOTIFY viewChanged)
    Q_PROPERTY(qreal arabicMargin READ arabicMargin NOTIFY viewChanged)
    Q_PROPERTY(qreal ruleMargin READ ruleMargin NOTIFY viewChanged)
    Q_PROPERTY(qreal translationMargin READ translationMargin NOTIFY viewChanged)
    Q_PROPERTY(qreal pageEndSpace READ pageEndSpace NOTIFY viewChanged)

    // The bottom bar and the full-screen controls.
    Q_PROPERTY(QString browseButtonTitle READ browseButtonTitle NOTIFY viewChanged)
    Q_PROPERTY(QString textSizeName READ textSizeName NOTIFY viewChanged)
    Q_PROPERTY(bool canShrinkText READ canShrinkText NOTIFY viewChanged)
    Q_PROPERTY(bool canGrowText READ canGrowText NOTIFY viewChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY viewChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY viewChanged)

    // Fixed texts.
    Q_PROPERTY(QString preparingText MEMBER preparingText CONSTANT)
    Q_PROPERTY(QString offlineNoteText MEMBER offlineNoteText CONSTANT)
    Q_PROPERTY(QString retryText MEMBER retryText CONSTANT)
    Q_PROPERTY(QString doneText MEMBER doneText CONSTANT)
    Q_PROPERTY(QString fullScreenLabel MEMBER fullScreenLabel CONSTANT)
    // Whether the reading position reaches the disk (a full disk or a
    // read-only home says it cannot).
    Q_PROPERTY(QString savedNoteText READ savedNoteText NOTIFY savedNoteChanged)
    Q_PROPERTY(QString previousText MEMBER previousText CONSTANT)
    Q_PROPERTY(QString nextText MEMBER nextText CONSTANT)
    Q_PROPERTY(QString smallerTextLabel MEMBER smallerTextLabel CONSTANT)
    Q_PROPERTY(QString largerTextLabel MEMBER largerTextLabel CONSTANT)
    Q_PROPERTY(QString keyTipText MEMBER keyTipText CONSTANT)
    Q_PROPERTY(QString fullscreenHintText MEMBER fullscreenHintText CONSTANT)
    Q_PROPERTY(QString exitFullScreenText MEMBER exitFullScreenText CONSTANT)
    Q_PROPERTY(QString previousAyahLabel MEMBER previousAyahLabel CONSTANT)
    Q_PROPERTY(QString nextAyahLabel MEMBER nextAyahLabel CONSTANT)

    // Type faces and colours beyond the palette's own.
    Q_PROPERTY(QString arabicFont READ arabicFont CONSTANT)
    Q_PROPERTY(QString surahNameFont READ surahNameFont CONSTANT)
    Q_PROPERTY(QColor backdropTop READ backdropTop CONSTANT)
    Q_PROPERTY(QColor ruleColor READ ruleColor CONSTANT)
    Q_PROPERTY(QColor translationColor READ translationColor CONSTANT)
    Q_PROPERTY(QColor positionColor READ positionColor CONSTANT)
    Q_PROPERTY(QColor savedNoteColor READ savedNoteColor CONSTANT)
    Q_PROPERTY(QColor barColor READ barColor CONSTANT)
    Q_PROPERTY(QColor controlsShade READ controlsShade CONSTANT)
    Q_PROPERTY(QColor exitFill READ exitFill CONSTANT)
    Q_PROPERTY(QColor doneFill READ doneFill CONSTANT)
    Q_PROPERTY(QColor borderedFill READ borderedFill CONSTANT)
    Q_PROPERTY(QColor sheetShade READ sheetShade CONSTANT)

    // Fixed measures, in pixels, and the full-screen change's duration.
    Q_PROPERTY(qreal headerSpacing MEMBER headerSpacing CONSTANT)
    Q_PROPERTY(qreal savedNoteSize MEMBER savedNoteSize CONSTANT)
    Q_PROPERTY(qreal pageBottomSpace MEMBER pageBottomSpace CONSTANT)
    Q_PROPERTY(qreal barSpacing MEMBER barSpacing CONSTANT)
    Q_PROPERTY(qreal barSidePadding MEMBER barSidePadding CONSTANT)
    Q_PROPERTY(qreal barVerticalPadding MEMBER barVerticalPadding CONSTANT)
    Q_PROPERTY(qreal barRowSpacing MEMBER barRowSpacing CONSTANT)
    Q_PROPERTY(qreal navRowSpacing MEMBER navRowSpacing CONSTANT)
    Q_PROPERTY(qreal sizeNameWidth MEMBER sizeNameWidth CONSTANT)
    Q_PROPERTY(qreal controlsSpacing MEMBER controlsSpacing CONSTANT)
    Q_PROPERTY(qreal controlsTopPadding MEMBER controlsTopPadding CONSTANT)
    Q_PROPERTY(qreal controlsBottomPadding MEMBER controlsBottomPadding CONSTANT)
    Q_PROPERTY(qreal controlsRowSpacing MEMBER controlsRowSpacing CONSTANT)
    Q_PROPERTY(qreal chevronSize MEMBER chevronSize CONSTANT)
    Q_PROPERTY(qreal capsuleSidePadding MEMBER capsuleSidePadding CONSTANT)
    Q_PROPERTY(qreal capsuleVerticalPadding MEMBER capsuleVerticalPadding CONSTANT)
    Q_PROPERTY(qreal loadingSpacing MEMBER loadingSpacing CONSTANT)
    Q_PROPERTY(qreal loadingSpinnerSize MEMBER loadingSpinnerSize CONSTANT)
    Q_PROPERTY(qreal spinnerSize MEMBER spinnerSize CONSTANT)
    Q_PROPERTY(qreal errorSpacing MEMBER errorSpacing CONSTANT)
    Q_PROPERTY(qreal errorMargin MEMBER errorMargin CONSTANT)
    Q_PROPERTY(qreal sheetMinimumWidth MEMBER sheetMinimumWidth CONSTANT)
    Q_PROPERTY(qreal sheetMinimumHeight MEMBER sheetMinimumHeight CONSTANT)
    Q_PROPERTY(int fullscreenAnimationMs MEMBER fullscreenAnimationMs CONSTANT)

public:
    explicit QuranReaderModel(QObject *parent = nullptr);
    ~QuranReaderModel() override;

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    QuranLibrary *library() const { return m_library; }
    void setLibrary(QuranLibrary *library);

    int selectedSurah() const { return m_selectedSurah; }
    int ayahIndex() const { return m_ayahIndex; }
    bool fullscreen() const { return m_fullscreen; }
    bool showBrowse() const { return m_showBrowse; }
    bool didRestoreProgress() const { return m_didRestoreProgress; }
    bool enteredSystemFullScreen() const { return m_enteredSystemFullScreen.has_value(); }

    // The ayah shown: the selected surah's at ayahIndex, or its nearest end;
    // nothing when the surah has no ayahs.
    const std::optional<QuranLibrary::Ayah> &current() const { return m_current; }

    Content content() const;
    QString titleText() const;
    bool showsToolbar() const { return !m_fullscreen; }
    bool showsBottomBar() const;
    bool showsFullscreenControls() const;
    QString loadingText() const;
    QString errorText() const;

    bool hasHeader() const { return m_surahMeta.has_value(); }
    QString surahNameText() const;
    QString englishLineText() const;
    QString positionText() const;
    bool showsSavedNote() const { return !m_fullscreen; }
    QString arabicText() const;
    QString translationText() const;
    bool translationRightToLeft() const;
    QString translationFont() const;

    qreal arabicSize() const { return pageSizes().arabic; }
    qreal arabicLineHeight() const;
    qreal translationSize() const { return pageSizes().translation; }
    qreal translationLineHeight() const;
    qreal surahNameSize() const { return pageSizes().surahName; }
    qreal englishLineSize() const;
    qreal positionLineSize() const;
    qreal pageSpacing() const { return m_fullscreen ? 32 : 20; }
    qreal headerTopSpace() const { return m_fullscreen ? 36 : 8; }
    qreal arabicMargin() const { return m_fullscreen ? 28 : 16; }
    qreal ruleMargin() const { return m_fullscreen ? 48 : 40; }
    qreal translationMargin() const { return m_fullscreen ? 32 : 18; }
    qreal pageEndSpace() const { return m_fullscreen ? 100 : 0; }

    QString browseButtonTitle() const;
    QString textSizeName() const;
    bool canShrinkText() const;
    bool canGrowText() const;
    bool canGoPrevious() const;
    bool canGoNext() const;

    QString arabicFont() const;
    QString surahNameFont() const;
    QColor backdropTop() const;
    QColor ruleColor() const;
    QColor translationColor() const;
    QColor positionColor() const;
    QColor savedNoteColor() const;
    QColor barColor() const;
    QColor controlsShade() const;
    QColor exitFill() const;
    QColor doneFill() const;
    QColor borderedFill() const;
    QColor sheetShade() const;

    // The browse sheet's size in a reader of size `available`: at least its
    // smallest, and as much of the reader as reads well, never more than fits.
    Q_INVOKABLE QSizeF sheetSize(const QSizeF &available) const;

    // The reader came on screen: reading full screen off, the saved position
    // at once when the text is there, and a load of the user's translation.
    Q_INVOKABLE void appear();
    // The reader left the screen: the position is saved, and the window
    // leaves the full screen the reader took it into.
    Q_INVOKABLE void disappear();

    Q_INVOKABLE void goNext();
    Q_INVOKABLE void goPrev();
    Q_INVOKABLE void stepTextSize(int delta);

    Q_INVOKABLE void enterReadingFullScreen();
    Q_INVOKABLE void exitReadingFullScreen();
    // Two taps on the page.
    Q_INVOKABLE void toggleReadingFullScreen();

    Q_INVOKABLE void openBrowse();
    // A row picked in the browse sheet: the verse, saved, and the sheet closes.
    Q_INVOKABLE void browsePicked(int surah, int ayah);
    Q_INVOKABLE void closeBrowse();

    // "Try again" after a failed load.
    Q_INVOKABLE void retry();
    // "Done": saves, gives the window back and asks the view to close.
    Q_INVOKABLE void closeReader();

    // The reader's one key path: ← and → move one ayah, Escape leaves reading
    // full screen or else closes the reader. While the browse sheet is open
    // the arrows are left to it and Escape closes it. True when the key was
    // used.
    Q_INVOKABLE bool handleKey(int key);

    QString savedNoteText() const;

    void autoSaveProgress();
    void restoreProgressIfNeeded();
    void enterSystemFullScreenIfNeeded();
    void exitSystemFullScreenIfNeeded();

Q_SIGNALS:
    void settingsChanged();
    void savedNoteChanged();
    void libraryChanged();
    void positionChanged();
    void fullscreenChanged();
    void showBrowseChanged();
    void viewChanged();
    // The reader should close: the face lowers its flag.
    void closeRequested();
    // The reader's content should take the keyboard (asked one turn of the
    // event loop after the reason for it).
    void focusRequested();

private:
    void setPosition(int surah, int ayahIndex);
    void setFullscreen(bool fullscreen);
    void setShowBrowse(bool show);
    void claimKeyboardFocus();
    // Recomputes the current ayah and its surah, then tells the view.
    void refresh();
    void libraryStateChanged();
    void translationChanged();
    QuranPageStyle::Sizes pageSizes() const;
    QString storedTextSize() const;
    QString translationCode() const;
    qsizetype currentCount() const;
    // Starts a load of the user's translation; what follows it runs only
    // while the reader lives.
    void startLoad(bool clampAfterwards);
    static QCoro::Task<> load(QPointer<QuranReaderModel> reader, QPointer<QuranLibrary> library,
                              QString translationCode, bool clampAfterwards);

    QPointer<AppSettings> m_settings;
    QPointer<QuranLibrary> m_library;
    QList<QMetaObject::Connection> m_libraryConnections;
    QList<QMetaObject::Connection> m_settingsConnections;

    int m_selectedSurah = 1;
    int m_ayahIndex = 0;
    bool m_fullscreen = false;
    bool m_showBrowse = false;
    bool m_didRestoreProgress = false;
    bool m_onScreen = false;
    // The window the reader took into full screen, while it owns that.
    std::optional<quintptr> m_enteredSystemFullScreen;

    std::optional<QuranLibrary::Ayah> m_current;
    std::optional<QuranLibrary::SurahMeta> m_surahMeta;
    qsizetype m_count = 0;

    const QString preparingText = QStringLiteral("Preparing Qur’an…");
    const QString offlineNoteText = QStringLiteral("Downloaded once, then available offline.");
    const QString retryText = QStringLiteral("Try again");
    const QString doneText = QStringLiteral("Done");
    const QString fullScreenLabel = QStringLiteral("Full screen");
    const QString previousText = QStringLiteral("Previous");
    const QString nextText = QStringLiteral("Next");
    const QString smallerTextLabel = QStringLiteral("Smaller text");
    const QString largerTextLabel = QStringLiteral("Larger text");
    const QString keyTipText = QStringLiteral("Tip: use ← → arrow keys on the keyboard");
    const QString fullscreenHintText = QStringLiteral("← → arrow keys to browse ayahs");
    const QString exitFullScreenText = QStringLiteral("Exit full screen");
    const QString previousAyahLabel = QStringLiteral("Previous ayah");
    const QString nextAyahLabel = QStringLiteral("Next ayah");

    const qreal headerSpacing = 6;
    const qreal savedNoteSize = 10;
    const qreal pageBottomSpace = 24;
    const qreal barSpacing = 10;
    const qreal barSidePadding = 14;
    const qreal barVerticalPadding = 10;
    const qreal barRowSpacing = 12;
    const qreal navRowSpacing = 16;
    const qreal sizeNameWidth = 48;
    const qreal controlsSpacing = 8;
    const qreal controlsTopPadding = 12;
    const qreal controlsBottomPadding = 28;
    const qreal controlsRowSpacing = 20;
    const qreal chevronSize = 44;
    const qreal capsuleSidePadding = 18;
    const qreal capsuleVerticalPadding = 12;
    const qreal loadingSpacing = 16;
    const qreal loadingSpinnerSize = 28; // 1.4 times the plain spinner
    const qreal spinnerSize = 20;
    const qreal errorSpacing = 12;
    const qreal errorMargin = 16;
    const qreal sheetMinimumWidth = 520;
    const qreal sheetMinimumHeight = 640;
    const int fullscreenAnimationMs = 200;
};
