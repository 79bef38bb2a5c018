#pragma once

#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <array>
#include <optional>

// The one Qur'an text store. The first load fetches the Arabic text and one
// translation from AlQuran Cloud, keeps each answer byte for byte in
// <application support>/Quran, and indexes the pair by surah, ayah and para,
// so the reader works offline from then on.
//
// Lives on the main thread and publishes its state there. Reading and parsing
// the stored editions, checking a downloaded answer and writing it run on a
// worker thread; the interface sees each step's state change once, complete.
class QuranLibrary : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QList<QuranLibrary::SurahMeta> surahs READ surahs NOTIFY surahsChanged)
    Q_PROPERTY(QList<QuranLibrary::ParaMeta> paras READ paras NOTIFY parasChanged)

public:
    // One translation the reader can show; `code` is what the user's
    // translation setting holds.
    struct Edition {
        QString id; // the service's identifier: request path and file name
        QString code;
        QString title;  // the language's English name
        QString native; // the language's own name (for English: the translation's)

        friend bool operator==(const Edition &, const Edition &) = default;
        friend size_t qHash(const Edition &e, size_t seed = 0)
        {
            return qHashMulti(seed, e.id, e.code, e.title, e.native);
        }
    };

    struct SurahMeta {
        int id = 0;
        QString name; // Arabic
        QString englishName;
        QString englishNameTranslation;
        QString revelationType;
        int numberOfAyahs = 0; // ayah objects of the surah in the Arabic edition

        friend bool operator==(const SurahMeta &, const SurahMeta &) = default;
        friend size_t qHash(const SurahMeta &s, size_t seed = 0)
        {
            return qHashMulti(seed, s.id, s.name, s.englishName, s.englishNameTranslation,
                              s.revelationType, s.numberOfAyahs);
        }
    };

    // A para (juz): where it starts, and how many Arabic ayahs carry its number.
    struct ParaMeta {
        int id = 0;
        int startSurah = 0;
        int startAyah = 0;
        QString startSurahName;
        int ayahCount = 0;

        friend bool operator==(const ParaMeta &, const ParaMeta &) = default;
        friend size_t qHash(const ParaMeta &p, size_t seed = 0)
        {
            return qHashMulti(seed, p.id, p.startSurah, p.startAyah, p.startSurahName, p.ayahCount);
        }
    };

    struct Ayah {
        int surah = 0;
        int number = 0; // within the surah
        QString arabic;
        QString translation; // empty when the translation has none
        int juz = 0;

        // "2.255" for surah 2, ayah 255.
        QString key() const;
        friend bool operator==(const Ayah &, const Ayah &) = default;
    };

    struct VersePosition {
        int surah;
        int ayah;

        friend constexpr bool operator==(const VersePosition &, const VersePosition &) = default;
    };

    // Where the reader goes for a verse: the surah as asked, and the verse's
    // position (from 0) in ayahs(surah); 0 when the surah has no such verse.
    struct Jump {
        int surah = 0;
        int ayahIndex = 0;

        friend bool operator==(const Jump &, const Jump &) = default;
    };

    // The first verse of each para; row n - 1 starts para n.
    static constexpr std::array<VersePosition, 30> paraStarts{{
        {1, 1},   {2, 142}, {2, 253}, {3, 93},  {4, 24},  {4, 148}, {5, 82},  {6, 111},
        {7, 88},  {8, 41},  {9, 93},  {11, 6},  {12, 53}, {15, 1},  {17, 1},  {18, 75},
        {21, 1},  {23, 1},  {25, 21}, {27, 56}, {29, 46}, {33, 31}, {36, 28}, {39, 32},
        {41, 47}, {46, 1},  {51, 31}, {58, 1},  {67, 1},  {78, 1},
    }};

    // Both editions of one load, parsed and indexed. Built away from the
    // interface thread and handed over whole; never changed afterwards.
    class Index
    {
    public:
        // The "surahs" array of one stored edition, every element an object;
        // nothing when the bytes are not JSON of that shape.
        static std::optional<QJsonArray> surahsOf(const QByteArray &edition);
        // The same for a parsed edition.
        static std::optional<QJsonArray> surahsIn(const QJsonDocument &edition);
        // Surahs of the translation are matched to the Arabic ones by
        // position. Anything missing or mistyped below the arrays takes a
        // default, so this never fails.
        static Index build(const QJsonArray &arabicSurahs, const QJsonArray &translationSurahs);
        // Both steps at once; nothing when either edition is not of the shape.
        static std::optional<Index> fromEditions(const QByteArray &arabic,
                                                 const QByteArray &translation);

        // By surah number; a stable sort, so repeated numbers keep the file's order.
        const QList<SurahMeta> &surahs() const { return m_surahs; }
        // The 30 paras in order.
        const QList<ParaMeta> &paras() const { return m_paras; }
        QList<Ayah> ayahs(int forSurah) const;
        Jump jump(int toSurah, int ayah) const;

    private:
        // One number for the pair (surah, ayah): every int pair keeps its own.
        using Key = quint64;
        static Key keyOf(int surah, int ayah);

        QHash<Key, QString> m_arabicByKey;
        QHash<Key, QString> m_translationByKey;
        QHash<Key, int> m_juzByKey;
        QList<SurahMeta> m_surahs;
        QList<ParaMeta> m_paras;
        // Surah number to its first header in m_surahs.
        QHash<int, qsizetype> m_headerBySurah;
    };

    // The app uses shared(); tests build their own.
    explicit QuranLibrary(QObject *parent = nullptr);
    ~QuranLibrary() override;

    static QuranLibrary &shared();

    // The 12 translations, in the order the settings list them.
    static const QList<Edition> &translations();
    // The row whose code is exactly `forCode`; English for any other code.
    static Edition edition(const QString &forCode);
    static inline const QString arabicEditionId = QStringLiteral("quran-uthmani");

    // Both texts are loaded and the lookups below may be used.
    bool isReady() const { return m_status.isReady; }
    // A load is running, its follow-up fetch included.
    bool isDownloading() const { return m_status.isDownloading; }
    // The load's current step, for display.
    QString progressText() const { return m_status.progressText; }
    // Why the last load failed; empty when it did not.
    QString errorMessage() const { return m_status.errorMessage; }

    const QList<SurahMeta> &surahs() const { return m_index.surahs(); }
    const QList<ParaMeta> &paras() const { return m_index.paras(); }
    // One surah's verses in ascending order; empty for a surah the text lacks.
    QList<Ayah> ayahs(int forSurah) const { return m_index.ayahs(forSurah); }
    Jump jump(int toSurah, int ayah) const { return m_index.jump(toSurah, ayah); }

    // Fetches what is not stored yet, then loads the Arabic text and the
    // translation for `translationCode`, then stores the English and Urdu
    // editions for later. Failures end in errorMessage. Calls run one at a
    // time in the order made; a call overtaken by a newer one while it waits
    // or fetches steps aside, so the newest translation is the one applied,
    // and returns when that newer load has ended.
    QCoro::Task<> ensureLoaded(QString translationCode);

Q_SIGNALS:
    void isReadyChanged();
    void isDownloadingChanged();
    void progressTextChanged();
    void errorMessageChanged();
    // Emitted at every successful load: the texts behind the lookups are
    // replaced with the lists, even when the lists read the same.
    void surahsChanged();
    void parasChanged();

private:
    // The store's published state, set together.
    struct Status {
        bool isReady = false;
        bool isDownloading = false;
        QString progressText;
        QString errorMessage;
    };

    // <application support>/Quran, created when missing.
    static QString storageDir();
    static QString storedPath(const QString &editionId);
    // Makes sure the edition's file is stored; the failure's description when not.
    static QCoro::Task<std::optional<QString>> downloadIfNeeded(QString editionId);
    // Reads and indexes the two stored editions off the interface thread.
    // A file that no longer parses is set aside, so the next load fetches it again.
    struct Loaded {
        std::optional<Index> index;
        QString failure;
    };
    static QCoro::Task<Loaded> loadIntoMemory(QString arabicEdition, QString translationEdition);
    // The worker's part of the above.
    static Loaded readAndIndex(const QString &arabicPath, const QString &translationPath);
    static int fallbackJuz(int surah, int ayah);

    // One call's load; true when a newer call overtook it and it stepped aside.
    QCoro::Task<bool> loadSequence(QString translationCode, quint64 request);
    // A newer call is waiting for its turn.
    bool overtaken(quint64 request) const { return request != m_latestRequest; }
    void fail(const QString &message);
    void publish(const Status &next, std::optional<Index> index = std::nullopt);

    Status m_status;
    Index m_index;
    SerialQueue m_loads;
    quint64 m_latestRequest = 0;
};
