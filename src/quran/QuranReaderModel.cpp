/*
 * Drives the Qur'an reader view. It follows the shared library and the app settings, keeps the
 * current surah and list position, and turns them into the texts, sizes, colours and flags the
 * view binds to. Showing the reader restores the saved position once the text is ready and starts
 * a load. Moving, picking from the browse sheet and library changes all go through setPosition or
 * refresh, which rebuild the current verse and emit viewChanged. Progress is written back to the
 * settings only after the restore has run, and reading full screen may also put a window into
 * system full screen, which is later released only if the reader entered it.
 */
#include "quran/QuranReaderModel.h"

#include "model/Theme.h"
#include "platform/SaveNotice.h"
#include "platform/WindowOperations.h"
#include "tools/ToolStyle.h"
#include "ui/AppFonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Bounds for stepping, clamping and restoring positions. The surah list itself comes from the
// library, and a surah inside these bounds may still be absent from its text.
constexpr int firstSurah = 1;
constexpr int lastSurah = 114;

// Marks that fix a paragraph's direction whatever its first letter is, so
// numbers and punctuation at either end land on the reading side.
constexpr QChar rightToLeftMark(0x200F);
constexpr QChar leftToRightMark(0x200E);

// The space one line takes: the face's own line height plus `spacing`.
qreal lineHeight(const QString &family, qreal pixelSize, qreal spacing)
{
    // The rounded pixel size is held at 1 or more because QFont ignores a pixel size below 1. For
    // example, 94.08 becomes 94, and 0.3 becomes 1 rather than leaving the font at its default
    // size.
    QFont font(family);
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    return QFontMetricsF(font).lineSpacing() + spacing;
}

} // namespace

// setLibrary connects the shared library's state signals and refreshes once. Settings arrive later
// through setSettings, so until then size and translation take their built-in defaults.
QuranReaderModel::QuranReaderModel(QObject *parent)
    : QObject(parent)
{
    setLibrary(&QuranLibrary::shared());
    connect(&SaveNotice::shared(), &SaveNotice::changed, this,
            &QuranReaderModel::savedNoteChanged);
}

// Follows the shared save notice, re-read on every call; the notice's problem text is shown as
// given after the colon.
QString QuranReaderModel::savedNoteText() const
{
    const SaveNotice &notice = SaveNotice::shared();
    if (notice.settingsSaved())
        return u"Progress saved automatically"_s;
    return u"Progress cannot be saved: %1"_s.arg(notice.settingsProblem());
}

QuranReaderModel::~QuranReaderModel()
{
    // A view torn down without saying goodbye still leaves the reading
    // position saved and the window as the user had it.
    disappear();
}

// Old connections are dropped first so a replaced settings object no longer drives this reader. A
// size change only restyles the view, while a translation change may also reload the text.
// viewChanged is emitted because every size and translation getter now reads the new object.
void QuranReaderModel::setSettings(AppSettings *settings)
{
    if (m_settings == settings)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_settingsConnections))
        disconnect(connection);
    m_settingsConnections.clear();
    m_settings = settings;
    if (settings) {
        m_settingsConnections = {
            connect(settings, &AppSettings::quranTextSizeChanged, this,
                    &QuranReaderModel::viewChanged),
            connect(settings, &AppSettings::quranTranslationLangChanged, this,
                    &QuranReaderModel::translationChanged),
        };
    }
    Q_EMIT settingsChanged();
    Q_EMIT viewChanged();
}

// Works like setSettings: each library signal that can change what is shown leads to
// libraryStateChanged, which refreshes and may apply the saved position. The refresh at the end
// takes the current verse from the new library, or clears it when the library is null.
void QuranReaderModel::setLibrary(QuranLibrary *library)
{
    if (m_library == library)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_libraryConnections))
        disconnect(connection);
    m_libraryConnections.clear();
    m_library = library;
    if (library) {
        for (auto signal : {&QuranLibrary::isReadyChanged, &QuranLibrary::surahsChanged,
                            &QuranLibrary::isDownloadingChanged, &QuranLibrary::progressTextChanged,
                            &QuranLibrary::errorMessageChanged}) {
            m_libraryConnections.append(
                connect(library, signal, this, &QuranReaderModel::libraryStateChanged));
        }
    }
    Q_EMIT libraryChanged();
    refresh();
}

// --- What the reader shows ---

QuranReaderModel::Content QuranReaderModel::content() const
{
    // The order of checks matters. Loading and Failed apply only while the text is not ready, so a
    // ready library keeps showing the page even while a later load downloads or after it fails. A
    // ready library with no current verse, such as a surah the text lacks, shows Waiting.
    if (!m_library)
        return Content::Nothing;
    if (m_library->isDownloading() && !m_library->isReady())
        return Content::Loading;
    if (!m_library->errorMessage().isEmpty() && !m_library->isReady())
        return Content::Failed;
    if (m_current)
        return Content::Page;
    if (m_library->isReady())
        return Content::Waiting;
    return Content::Nothing;
}

QString QuranReaderModel::titleText() const
{
    return m_fullscreen ? QString() : u"Read Qur’an"_s;
}

bool QuranReaderModel::showsBottomBar() const
{
    return m_library && m_library->isReady() && !m_fullscreen;
}

bool QuranReaderModel::showsFullscreenControls() const
{
    return m_library && m_library->isReady() && m_fullscreen;
}

QString QuranReaderModel::loadingText() const
{
    // An empty progress text, which is also what a missing library gives, shows preparingText
    // instead.
    const QString progress = m_library ? m_library->progressText() : QString();
    return progress.isEmpty() ? preparingText : progress;
}

QString QuranReaderModel::errorText() const
{
    return m_library ? m_library->errorMessage() : QString();
}

QString QuranReaderModel::surahNameText() const
{
    return m_surahMeta ? rightToLeftMark + m_surahMeta->name : QString();
}

QString QuranReaderModel::englishLineText() const
{
    if (!m_surahMeta)
        return {};
    return m_surahMeta->englishName + u" · "_s + m_surahMeta->englishNameTranslation;
}

QString QuranReaderModel::positionText() const
{
    // Empty until both the verse and its surah header are known. The total is the header's count
    // of Arabic ayah objects, as in "Para 1 · Ayah 5 of 7".
    if (!m_surahMeta || !m_current)
        return {};
    return u"Para %1 · Ayah %2 of %3"_s.arg(m_current->juz)
        .arg(m_current->number)
        .arg(m_surahMeta->numberOfAyahs);
}

QString QuranReaderModel::arabicText() const
{
    return m_current ? rightToLeftMark + m_current->arabic : QString();
}

QString QuranReaderModel::translationText() const
{
    // A verse without a translation gets no direction mark either, so the text stays truly empty
    // and the view can tell there is nothing to show.
    if (!m_current || m_current->translation.isEmpty())
        return {};
    return (translationRightToLeft() ? rightToLeftMark : leftToRightMark) + m_current->translation;
}

bool QuranReaderModel::translationRightToLeft() const
{
    return QuranPageStyle::isRightToLeft(translationCode());
}

QString QuranReaderModel::translationFont() const
{
    // Urdu is read in Nastaliq, Arabic in the Qur'an's own face, Japanese and
    // Chinese in their own forms of the Han letters; everything else in the
    // interface's face, which falls back letter by letter to the system's
    // faces for other scripts.
    static const QHash<QString, QString> faces{
        {u"ur"_s, u"Noto Nastaliq Urdu"_s},   {u"ar"_s, AppFonts::arabicFamily},
        {u"hi"_s, u"Noto Sans Devanagari"_s}, {u"ja"_s, u"Noto Sans CJK JP"_s},
        {u"zh"_s, u"Noto Sans CJK SC"_s},
    };
    // Codes missing from the table, English among them, use the interface face.
    return faces.value(translationCode(), AppFonts::interfaceFamily);
}

qreal QuranReaderModel::arabicLineHeight() const
{
    const QuranPageStyle::Sizes sizes = pageSizes();
    // Both line heights follow the drawn size and the full-screen factor through pageSizes, so
    // they move whenever a size or full-screen change emits viewChanged.
    return lineHeight(arabicFont(), sizes.arabic, sizes.arabicLineSpacing);
}

qreal QuranReaderModel::translationLineHeight() const
{
    const QuranPageStyle::Sizes sizes = pageSizes();
    return lineHeight(translationFont(), sizes.translation, sizes.translationLineSpacing);
}

qreal QuranReaderModel::englishLineSize() const
{
    // Full screen moves the English and position lines to larger style sizes, alongside the factor
    // that pageSizes applies to the verse text.
    return m_fullscreen ? ToolStyle::body : ToolStyle::caption;
}

qreal QuranReaderModel::positionLineSize() const
{
    return m_fullscreen ? ToolStyle::callout : ToolStyle::caption2;
}

QString QuranReaderModel::browseButtonTitle() const
{
    if (!m_surahMeta || !m_current)
        return u"Paras & Surahs"_s;
    // A plain label is shown until a verse and its header are loaded. The para number comes from
    // the verse, and the surah number and name come from the header.
    return u"Para %1 · %2. %3"_s.arg(m_current->juz)
        .arg(m_surahMeta->id)
        .arg(m_surahMeta->englishName);
}

QString QuranReaderModel::textSizeName() const
{
    return QuranPageStyle::name(QuranPageStyle::drawnSize(storedTextSize()));
}

// Unlike canGrowText, this reads the raw value instead of the drawn size. An unknown stored value
// is drawn as huge yet still allows shrinking, and stepping it down moves from huge to large.
bool QuranReaderModel::canShrinkText() const
{
    return QuranTextSizes::fromRawValue(storedTextSize()) != QuranTextSize::small;
}

bool QuranReaderModel::canGrowText() const
{
    return QuranPageStyle::drawnSize(storedTextSize()) != QuranTextSize::huge;
}

// Surah 1 at index 0 is the only position with nothing before it.
bool QuranReaderModel::canGoPrevious() const
{
    return !(m_selectedSurah == firstSurah && m_ayahIndex == 0);
}

bool QuranReaderModel::canGoNext() const
{
    // An empty surah counts as having last index 0. Any index at or past the end of surah 114 or
    // later has nothing after it.
    const qsizetype last = std::max<qsizetype>(m_count - 1, 0);
    return !(m_selectedSurah >= lastSurah && m_ayahIndex >= last);
}

QString QuranReaderModel::arabicFont() const
{
    // Amiri's Qur'an face places the small high letters, the open and joined
    // vowel marks and the pause signs of the Uthmani text.
    return u"Amiri Quran"_s;
}

QString QuranReaderModel::surahNameFont() const
{
    return AppFonts::arabicFamily;
}

QColor QuranReaderModel::backdropTop() const
{
    return QColor::fromRgbF(0.05f, 0.08f, 0.06f);
}

QColor QuranReaderModel::ruleColor() const
{
    return ToolStyle::faded(Theme::gold(), 0.25f);
}

QColor QuranReaderModel::translationColor() const
{
    return ToolStyle::faded(Qt::white, 0.92f);
}

QColor QuranReaderModel::positionColor() const
{
    return ToolStyle::faded(Theme::textMuted(), 0.85f);
}

QColor QuranReaderModel::savedNoteColor() const
{
    return ToolStyle::faded(Theme::textMuted(), 0.55f);
}

QColor QuranReaderModel::barColor() const
{
    return ToolStyle::faded(Theme::panel(), 0.96f);
}

QColor QuranReaderModel::controlsShade() const
{
    return ToolStyle::faded(Theme::bg(), 0.92f);
}

QColor QuranReaderModel::exitFill() const
{
    return ToolStyle::faded(Theme::gold(), 0.25f);
}

QColor QuranReaderModel::doneFill() const
{
    return ToolStyle::faded(Theme::panelHi(), 0.9f);
}

QColor QuranReaderModel::borderedFill() const
{
    return ToolStyle::faded(Theme::gold(), 0.14f);
}

QColor QuranReaderModel::sheetShade() const
{
    return ToolStyle::faded(Qt::black, 0.45f);
}

// Takes 45% of the width and 75% of the height but at least the minimums, then caps each side to
// leave a 24-pixel edge, never below 0. For example, 1000×800 available with smaller minimums
// gives 450×600, and 300 wide gives at most 252.
QSizeF QuranReaderModel::sheetSize(const QSizeF &available) const
{
    // Kept off the reader's edges so the shade around it shows it is a sheet.
    constexpr qreal edge = 24;
    const qreal width = std::max(sheetMinimumWidth, available.width() * 0.45);
    const qreal height = std::max(sheetMinimumHeight, available.height() * 0.75);
    return {std::max(0.0, std::min(width, available.width() - 2 * edge)),
            std::max(0.0, std::min(height, available.height() - 2 * edge))};
}

// --- Showing ---

void QuranReaderModel::appear()
{
    // A second call does nothing until disappear runs. The restore runs before the load so text
    // that is already ready jumps to the saved place at once, and a load that finishes later tries
    // the restore again.
    if (m_onScreen)
        return;
    m_onScreen = true;
    // Without animation and without touching the window.
    setFullscreen(false);
    claimKeyboardFocus();
    restoreProgressIfNeeded();
    startLoad(false);
}

void QuranReaderModel::disappear()
{
    // Saves while still marked on screen and releases any window the reader put in full screen. A
    // load that ends afterwards sees the reader hidden and leaves it alone.
    if (!m_onScreen)
        return;
    autoSaveProgress();
    exitSystemFullScreenIfNeeded();
    m_onScreen = false;
}

void QuranReaderModel::startLoad(bool clampAfterwards)
{
    // The returned task is not awaited. The guarded reader pointer is checked after the wait, so a
    // reader destroyed meanwhile is not touched.
    if (m_library)
        load(QPointer(this), m_library, translationCode(), clampAfterwards);
}

QCoro::Task<> QuranReaderModel::load(QPointer<QuranReaderModel> reader,
                                     QPointer<QuranLibrary> library, QString translationCode,
                                     bool clampAfterwards)
{
    // The translation code was taken when the call was made. After the wait, a reader that is gone
    // or hidden is left as it is.
    co_await library->ensureLoaded(translationCode);
    if (!reader || !reader->m_onScreen)
        co_return;
    // Only a translation change asks for clamping. The list index is kept and held within the
    // surah's new length; for example, index 9 in a surah that now holds 7 verses becomes 6.
    if (clampAfterwards) {
        // The same ayah in the new translation; the surah's last one if the
        // position no longer exists.
        reader->setPosition(
            reader->m_selectedSurah,
            std::min<qsizetype>(reader->m_ayahIndex, std::max<qsizetype>(reader->m_count - 1, 0)));
    }
    // The restore is tried again in case this load is the one that made the text ready. The
    // position is then saved and keyboard focus taken back.
    reader->restoreProgressIfNeeded();
    reader->autoSaveProgress();
    reader->claimKeyboardFocus();
}

void QuranReaderModel::retry()
{
    startLoad(false);
}

// The view restyles for the new direction and font at once. New text is loaded only while on
// screen; otherwise appear() later loads whatever the setting holds then.
void QuranReaderModel::translationChanged()
{
    Q_EMIT viewChanged();
    if (m_onScreen)
        startLoad(true);
}

void QuranReaderModel::libraryStateChanged()
{
    refresh();
    // The saved position is applied as soon as any load makes the text
    // ready, not only the load this showing started.
    restoreProgressIfNeeded();
}

// --- Position ---

void QuranReaderModel::refresh()
{
    // Everything is cleared first so a missing surah leaves no stale verse or header behind. An
    // index past the end is clamped only for what is shown, and m_ayahIndex keeps its value: index
    // 12 in a 7-verse surah shows the 7th verse while the index stays 12.
    m_current.reset();
    m_surahMeta.reset();
    m_count = 0;
    if (m_library) {
        const QList<QuranLibrary::Ayah> ayahs = m_library->ayahs(m_selectedSurah);
        m_count = ayahs.size();
        if (!ayahs.isEmpty())
            m_current = ayahs[std::clamp<qsizetype>(m_ayahIndex, 0, ayahs.size() - 1)];
        // The first header with the number wins, which is the same choice the index makes for
        // repeated numbers.
        for (const QuranLibrary::SurahMeta &surah : m_library->surahs()) {
            if (surah.id == m_selectedSurah) {
                m_surahMeta = surah;
                break;
            }
        }
    }
    Q_EMIT viewChanged();
}

void QuranReaderModel::setPosition(int surah, int ayahIndex)
{
    // Repeating the current position does nothing at all: no refresh, no signal and no save.
    // Callers that must save anyway call autoSaveProgress themselves.
    if (surah == m_selectedSurah && ayahIndex == m_ayahIndex)
        return;
    m_selectedSurah = surah;
    m_ayahIndex = ayahIndex;
    refresh();
    Q_EMIT positionChanged();
    autoSaveProgress();
}

void QuranReaderModel::goNext()
{
    // Moving past the last verse goes to index 0 of the next surah, and at the end of surah 114
    // nothing moves. With m_count at 0, next is 1, so even an empty surah moves on. The save below
    // runs whether or not anything moved.
    const int next = m_ayahIndex + 1;
    if (next < m_count)
        setPosition(m_selectedSurah, next);
    else if (m_selectedSurah < lastSurah)
        setPosition(m_selectedSurah + 1, 0);
    autoSaveProgress();
}

void QuranReaderModel::goPrev()
{
    if (m_ayahIndex >= 1) {
        setPosition(m_selectedSurah, m_ayahIndex - 1);
    } else if (m_selectedSurah > firstSurah) {
        // The previous surah's length is fetched fresh because m_count describes the current
        // surah. An empty or absent previous surah lands on index 0.
        const qsizetype count = m_library ? m_library->ayahs(m_selectedSurah - 1).size() : 0;
        setPosition(m_selectedSurah - 1, int(std::max<qsizetype>(count - 1, 0)));
    }
    autoSaveProgress();
}

void QuranReaderModel::autoSaveProgress()
{
    // Nothing is written before the saved position has been applied: the
    // position shown until then is only the starting point, and saving it
    // would lose where the user stopped.
    if (!m_settings || !m_library || !m_library->isReady() || !m_current || !m_didRestoreProgress)
        return;
    // Each setting is written only when it differs. The saved ayah is the verse number, not the
    // list index, and restoreProgressIfNeeded turns it back into an index through jump.
    if (m_settings->quranResumeSurah() != m_current->surah)
        m_settings->setQuranResumeSurah(m_current->surah);
    if (m_settings->quranResumeAyah() != m_current->number)
        m_settings->setQuranResumeAyah(m_current->number);
}

void QuranReaderModel::restoreProgressIfNeeded()
{
    // Once the flag is set, later calls return at once, so a load finishing later never pulls the
    // reader back from where the user has moved.
    if (m_didRestoreProgress || !m_onScreen || !m_library || !m_library->isReady())
        return;
    // The flag is set before moving so the setPosition below can already save the restored place.
    m_didRestoreProgress = true;
    // Saved values are held to surahs 1 to 114 and an ayah of at least 1, and without settings the
    // start is 1:1. A verse the text lacks opens its surah at index 0; for example, 2:999 opens
    // surah 2 at its first verse.
    const int surah = std::clamp(m_settings ? m_settings->quranResumeSurah() : firstSurah,
                                 firstSurah, lastSurah);
    const int ayah = std::max(m_settings ? m_settings->quranResumeAyah() : 1, 1);
    const QuranLibrary::Jump jump = m_library->jump(surah, ayah);
    setPosition(jump.surah, jump.ayahIndex);
    // A corrected position is saved even when the list position stayed.
    autoSaveProgress();
}

void QuranReaderModel::openBrowse()
{
    setShowBrowse(true);
}

void QuranReaderModel::browsePicked(int surah, int ayah)
{
    if (!m_library)
        return;
    // The surah is clamped after the lookup, but the ayah is passed as picked. The save is
    // repeated because setPosition skips it when the position did not change.
    const QuranLibrary::Jump jump = m_library->jump(surah, ayah);
    setPosition(std::clamp(jump.surah, firstSurah, lastSurah), jump.ayahIndex);
    autoSaveProgress();
    setShowBrowse(false);
}

void QuranReaderModel::closeBrowse()
{
    setShowBrowse(false);
}

void QuranReaderModel::setShowBrowse(bool show)
{
    if (m_showBrowse == show)
        return;
    m_showBrowse = show;
    Q_EMIT showBrowseChanged();
    // The arrow keys work again as soon as the sheet is gone.
    if (!show)
        claimKeyboardFocus();
}

void QuranReaderModel::closeReader()
{
    autoSaveProgress();
    exitSystemFullScreenIfNeeded();
    Q_EMIT closeRequested();
}

bool QuranReaderModel::handleKey(int key)
{
    // While the browse sheet is open only Escape is handled, and it closes the sheet. Every other
    // key returns false and is left to the view.
    if (m_showBrowse) {
        if (key != Qt::Key_Escape)
            return false;
        closeBrowse();
        return true;
    }
    switch (key) {
    case Qt::Key_Left:
        goPrev();
        return true;
    case Qt::Key_Right:
        goNext();
        return true;
    // Escape steps out one level: first out of reading full screen, then out of the reader itself.
    case Qt::Key_Escape:
        if (m_fullscreen)
            exitReadingFullScreen();
        else
            closeReader();
        return true;
    default:
        return false;
    }
}

void QuranReaderModel::claimKeyboardFocus()
{
    // Queued, so focusRequested is emitted from the event loop after the current call and the
    // signals it emits have finished.
    QMetaObject::invokeMethod(this, &QuranReaderModel::focusRequested, Qt::QueuedConnection);
}

// --- Text size ---

QString QuranReaderModel::storedTextSize() const
{
    // Without settings the reader draws at the huge size and shows English.
    return m_settings ? m_settings->quranTextSize() : QuranTextSizes::rawValue(QuranTextSize::huge);
}

QString QuranReaderModel::translationCode() const
{
    return m_settings ? m_settings->quranTranslationLang() : u"en"_s;
}

QuranPageStyle::Sizes QuranReaderModel::pageSizes() const
{
    return QuranPageStyle::sizes(QuranPageStyle::drawnSize(storedTextSize()),
                                 m_fullscreen ? QuranPageStyle::fullScreenFactor : 1);
}

void QuranReaderModel::stepTextSize(int delta)
{
    // Only the setting changes here; the view updates through the quranTextSizeChanged connection
    // made in setSettings. Stepping past either end leaves the value at small or huge.
    if (m_settings)
        m_settings->setQuranTextSize(QuranPageStyle::stepped(storedTextSize(), delta));
}

// --- Full screen ---

void QuranReaderModel::setFullscreen(bool fullscreen)
{
    if (m_fullscreen == fullscreen)
        return;
    m_fullscreen = fullscreen;
    Q_EMIT fullscreenChanged();
    // viewChanged goes out as well because the sizes, labels and bar visibility all depend on the
    // flag.
    Q_EMIT viewChanged();
}

void QuranReaderModel::enterReadingFullScreen()
{
    setFullscreen(true);
    // The reading mode is set first, then the window. A window already in system full screen is
    // left as it is.
    enterSystemFullScreenIfNeeded();
}

void QuranReaderModel::exitReadingFullScreen()
{
    setFullscreen(false);
    exitSystemFullScreenIfNeeded();
}

void QuranReaderModel::toggleReadingFullScreen()
{
    if (m_fullscreen)
        exitReadingFullScreen();
    else
        enterReadingFullScreen();
}

void QuranReaderModel::enterSystemFullScreenIfNeeded()
{
    // Holding an id means this reader already took a window, so a second entry does nothing. The
    // key window is preferred, and otherwise the first visible window in the list is used.
    if (m_enteredSystemFullScreen)
        return;
    WindowOperations &windows = WindowOperations::shared();
    std::optional<WindowOperations::Window> window = windows.keyWindow();
    if (!window) {
        for (const WindowOperations::Window &candidate : windows.windows()) {
            if (candidate.isVisible) {
                window = candidate;
                break;
            }
        }
    }
    // No window to take, or one in full screen already, which stays the
    // user's: the reader will never take it out.
    if (!window || window->isFullScreen)
        return;
    windows.toggleFullScreen(window->id);
    // Recorded only when this reader did the toggling, so an exit never changes a window the user
    // put in full screen.
    m_enteredSystemFullScreen = window->id;
}

void QuranReaderModel::exitSystemFullScreenIfNeeded()
{
    if (!m_enteredSystemFullScreen)
        return;
    // Cleared before the search, so a later call does nothing even when the window has gone.
    const quintptr owned = *std::exchange(m_enteredSystemFullScreen, std::nullopt);
    // Only the window the reader took into full screen comes out, and only
    // while it is still there: one the user took out meanwhile, or another
    // window in full screen of its own, stays as it is.
    WindowOperations &windows = WindowOperations::shared();
    for (const WindowOperations::Window &window : windows.windows()) {
        if (window.id == owned && window.isFullScreen) {
            windows.toggleFullScreen(window.id);
            return;
        }
    }
}
