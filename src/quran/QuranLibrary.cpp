#include "quran/QuranLibrary.h"

#include "model/Json.h"
#include "network/Endpoints.h"
#include "network/Http.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// A request gives up after this long without data; a whole edition is a few
// megabytes, which the service can be slow to start sending.
constexpr std::chrono::seconds requestTimeout{180};
// A whole edition runs to a few megabytes; the limit leaves room for the
// largest translations and still refuses an endless answer.
constexpr qint64 editionMaxBytes = 32 * 1024 * 1024;

// A stored file this large is taken for a whole edition without being read;
// a smaller one is read first.
constexpr qint64 trustedUnreadBytes = 10'001;

const QString cannotParseResponse = u"The Qur’an server sent an answer that could not be read."_s;
const QString notAnEdition = u"The Qur’an server sent something other than the whole Qur’an "
                             u"text. Try again later."_s;
const QString tooLarge = u"The Qur’an server sent far more than a Qur’an text (over 32 MB); "
                         u"it was not kept. Try again later."_s;
const QString damagedStoredText
    = u"The saved Qur’an text was damaged. Try again to download it afresh."_s;

QString badServerResponse(int status)
{
    return u"The Qur’an server answered with an error (HTTP %1). Try again later."_s.arg(status);
}

QString transportFailure(const Http::Response &response)
{
    if (response.cutoff == Http::Cutoff::Size)
        return tooLarge;
    if (response.error == QNetworkReply::TimeoutError
        || response.error == QNetworkReply::OperationCanceledError)
        return u"The Qur’an server did not answer in time. "
               u"Check the internet connection and try again."_s;
    return u"Could not reach the Qur’an server. Check the internet connection and try again."_s;
}

// The surahs of an edition the reader can show: of the right shape, and at
// least one (a text without a surah would leave the reader waiting).
std::optional<QJsonArray> editionSurahs(const std::optional<QJsonArray> &surahs)
{
    if (!surahs || surahs->isEmpty())
        return std::nullopt;
    return surahs;
}

// A large file is taken for a whole edition unread, as it always was; a small
// one only when it is an edition with surahs (a small answer is never
// fetched again and again, and a cut-off file is).
bool isStored(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() >= trustedUnreadBytes)
        return true;
    return editionSurahs(QuranLibrary::Index::surahsOf(file.readAll())).has_value();
}

// Worker thread: accepts only an answer that says it succeeded and carries an
// edition with surahs, and replaces the stored file only once the new one is
// whole on the disk. Nothing is written for any other answer.
std::optional<QString> storeAnswer(const QByteArray &body, const QString &path)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return cannotParseResponse;
    const QJsonObject answer = document.object();
    if (Json::Codec<qint64>::decode(answer.value("code"_L1)) != 200 || !answer.contains("data"_L1))
        return cannotParseResponse;
    if (!editionSurahs(QuranLibrary::Index::surahsIn(document)))
        return notAnEdition;

    const AtomicFile::Outcome outcome = AtomicFile::write(path, body);
    if (!outcome)
        return u"Could not save the downloaded Qur’an text: %1."_s.arg(outcome.reason());
    return std::nullopt;
}

// Keeps a file that no longer parses for a look, out of the way of the next
// download; removes it when it cannot be moved.
void setAside(const QString &path)
{
    const QString aside = path + u".damaged"_s;
    QFile::remove(aside);
    if (!QFile::rename(path, aside))
        QFile::remove(path);
}

QCoro::Task<> nothing()
{
    co_return;
}

} // namespace

QuranLibrary::QuranLibrary(QObject *parent)
    : QObject(parent)
{}

QuranLibrary::~QuranLibrary() = default;

QuranLibrary &QuranLibrary::shared()
{
    static QuranLibrary *const instance = new QuranLibrary;
    return *instance;
}

const QList<QuranLibrary::Edition> &QuranLibrary::translations()
{
    static const QList<Edition> table{
        {u"en.sahih"_s, u"en"_s, u"English"_s, u"English — Sahih International"_s},
        {u"ur.jalandhry"_s, u"ur"_s, u"Urdu"_s, u"اردو"_s},
        {u"de.aburida"_s, u"de"_s, u"German"_s, u"Deutsch"_s},
        {u"fr.hamidullah"_s, u"fr"_s, u"French"_s, u"Français"_s},
        {u"it.piccardo"_s, u"it"_s, u"Italian"_s, u"Italiano"_s},
        {u"es.cortes"_s, u"es"_s, u"Spanish"_s, u"Español"_s},
        {u"ru.kuliev"_s, u"ru"_s, u"Russian"_s, u"Русский"_s},
        {u"hi.hindi"_s, u"hi"_s, u"Hindi"_s, u"हिन्दी"_s},
        {u"ja.japanese"_s, u"ja"_s, u"Japanese"_s, u"日本語"_s},
        {u"zh.jian"_s, u"zh"_s, u"Chinese"_s, u"中文"_s},
        {u"ms.basmeih"_s, u"ms"_s, u"Malay"_s, u"Bahasa Melayu"_s},
        {u"id.indonesian"_s, u"id"_s, u"Indonesian"_s, u"Bahasa Indonesia"_s},
    };
    return table;
}

QuranLibrary::Edition QuranLibrary::edition(const QString &forCode)
{
    for (const Edition &row : translations()) {
        if (row.code == forCode)
            return row;
    }
    return translations().constFirst();
}

QString QuranLibrary::storageDir()
{
    const QString folder = AppPaths::applicationSupport() + u"/Quran"_s;
    QDir().mkpath(folder);
    return folder;
}

QString QuranLibrary::storedPath(const QString &editionId)
{
    return storageDir() + u'/' + editionId + u".json"_s;
}

QCoro::Task<std::optional<QString>> QuranLibrary::downloadIfNeeded(QString editionId)
{
    const QString path = storedPath(editionId);
    if (isStored(path))
        co_return std::nullopt;

    const QUrl url = Endpoints::resolve(Endpoints::alQuranCloud(), u"/v1/quran/"_s + editionId);
    if (!Http::isSendable(url))
        co_return u"The Qur’an server’s address is not valid."_s;
    // Named rather than a temporary: g++ 12 destroys temporaries of a
    // co_await expression twice.
    Http::Request request{.method = Http::Method::Get,
                          .url = url,
                          .timeout = requestTimeout,
                          .maxBytes = editionMaxBytes};
    const Http::Response response = co_await Http::send(std::move(request));
    if (!response.isHttp())
        co_return transportFailure(response);
    if (response.status < 200 || response.status > 299)
        co_return badServerResponse(response.status);
    QFuture<std::optional<QString>> storing = QtConcurrent::run(&storeAnswer, response.body, path);
    co_return co_await storing;
}

QCoro::Task<QuranLibrary::Loaded> QuranLibrary::loadIntoMemory(QString arabicEdition,
                                                               QString translationEdition)
{
    // Held in a local: a temporary in the co_await expression is destroyed twice by g++ 12.
    QFuture<Loaded> loading = QtConcurrent::run(&readAndIndex, storedPath(arabicEdition),
                                                storedPath(translationEdition));
    co_return co_await loading;
}

QuranLibrary::Loaded QuranLibrary::readAndIndex(const QString &arabicPath,
                                                const QString &translationPath)
{
    QList<QByteArray> editions;
    for (const QString &path : {arabicPath, translationPath}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {std::nullopt,
                    u"Could not read the saved Qur’an text (%1)."_s.arg(file.errorString())};
        editions.append(file.readAll());
    }
    const std::optional<QJsonArray> arabic = editionSurahs(Index::surahsOf(editions[0]));
    const std::optional<QJsonArray> translation = editionSurahs(Index::surahsOf(editions[1]));
    if (!arabic)
        setAside(arabicPath);
    if (!translation)
        setAside(translationPath);
    if (!arabic || !translation)
        return {std::nullopt, damagedStoredText};
    return {Index::build(*arabic, *translation), {}};
}

QCoro::Task<> QuranLibrary::ensureLoaded(QString translationCode)
{
    const quint64 request = ++m_latestRequest;
    const auto job
        = [this, translationCode, request] { return loadSequence(translationCode, request); };
    const bool steppedAside = co_await m_loads.run(job);
    // The newer call's load is the one this caller is waiting for.
    if (steppedAside)
        co_await m_loads.run(&nothing);
}

QCoro::Task<bool> QuranLibrary::loadSequence(QString translationCode, quint64 request)
{
    if (overtaken(request))
        co_return true;
    const Edition translation = edition(translationCode);

    // isReady stays as it is, so a text already shown stays usable meanwhile.
    Status next = m_status;
    next.errorMessage.clear();
    next.isDownloading = true;
    next.progressText = u"Downloading Arabic text…"_s;
    publish(next);
    std::optional<QString> failure = co_await downloadIfNeeded(arabicEditionId);
    if (overtaken(request))
        co_return true;
    if (failure) {
        fail(*failure);
        co_return false;
    }

    next.progressText = u"Downloading %1 translation…"_s.arg(translation.title);
    publish(next);
    failure = co_await downloadIfNeeded(translation.id);
    if (overtaken(request))
        co_return true;
    if (failure) {
        fail(*failure);
        co_return false;
    }

    Loaded loaded = co_await loadIntoMemory(arabicEditionId, translation.id);
    if (overtaken(request))
        co_return true;
    if (!loaded.index) {
        fail(loaded.failure);
        co_return false;
    }
    next.isReady = true;
    next.progressText.clear();
    publish(next, std::move(loaded.index));

    // Stored for later only: English and Urdu then open without a request.
    // A failure here is no failure of the load.
    const QStringList followUps{u"en.sahih"_s, edition(u"ur"_s).id};
    for (const QString &editionId : followUps) {
        if (editionId == translation.id)
            continue;
        if (overtaken(request))
            co_return true;
        next.progressText = u"Saving %1…"_s.arg(editionId);
        publish(next);
        co_await downloadIfNeeded(editionId);
    }
    if (overtaken(request))
        co_return true;
    next.progressText.clear();
    next.isDownloading = false;
    publish(next);
    co_return false;
}

void QuranLibrary::fail(const QString &message)
{
    // The progress text stays on the step that failed; the old lookups stay
    // as they are, unused while not ready.
    Status next = m_status;
    next.isReady = false;
    next.isDownloading = false;
    next.errorMessage = message;
    publish(next);
}

void QuranLibrary::publish(const Status &next, std::optional<Index> index)
{
    const Status before = std::exchange(m_status, next);
    const bool newText = index.has_value();
    if (newText) {
        // Freeing the old text's thousands of strings takes the interface
        // thread a couple of milliseconds; a worker does it instead.
        QThreadPool::globalInstance()->start([old = std::exchange(m_index, std::move(*index))] {});
    }

    // Every value is in place before the first observer hears of any.
    if (newText) {
        Q_EMIT surahsChanged();
        Q_EMIT parasChanged();
    }
    if (before.isReady != next.isReady)
        Q_EMIT isReadyChanged();
    if (before.isDownloading != next.isDownloading)
        Q_EMIT isDownloadingChanged();
    if (before.progressText != next.progressText)
        Q_EMIT progressTextChanged();
    if (before.errorMessage != next.errorMessage)
        Q_EMIT errorMessageChanged();
}
