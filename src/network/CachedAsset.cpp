/*
 * Implements the file, acceptance and version helpers that the picture caches share. A body must
 * first pass isPNG's quick look at its opening bytes before decodesAsPicture decodes it in full.
 * Both changedOnServer and download name a picture through versionFromHeaders, so a HEAD and a GET
 * of the same picture compare alike.
 */
#include "network/CachedAsset.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QStringDecoder>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace CachedAsset {

namespace {

constexpr auto headTimeout = 12s;
constexpr auto getTimeout = 30s;

// 1 January 2001 00:00 UTC in seconds since 1970.
constexpr double referenceDate = 978307200.0;

bool isUtf8Text(QByteArrayView bytes)
{
    // The bytes are checked as one piece and the decoded text is thrown away; only the error flag
    // matters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file reads as an empty array, not as none; only a failed open or a read error gives
    // none.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    return AtomicFile::write(path, bytes).ok();
}

double secondsSince2001(const QDateTime &moment)
{
    // Example: 1 January 2001 00:00:01.5 UTC is 978307201500 ms, so 978307201.5 − 978307200 gives
    // 1.5.
    return double(moment.toMSecsSinceEpoch()) / 1000.0 - referenceDate;
}

bool isPNG(const QByteArray &bytes)
{
    static const QByteArray signature = QByteArrayLiteral("\x89\x50\x4E\x47\x0D\x0A\x1A\x0A");
    if (bytes.startsWith(signature))
        return true;
    // Only the first 32 bytes (fewer for a short body) are looked at. A small reply
    // {"error":"denied"} is refused here, while a 300-byte HTML page passes and is left for
    // decodesAsPicture to reject.
    const QByteArrayView head = QByteArrayView(bytes).first(qMin<qsizetype>(bytes.size(), 32));
    if (isUtf8Text(head) && head.contains("\"error\""))
        return false;
    return bytes.size() > 256;
}

bool decodesAsPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return !reader.read().isNull();
}

QString stableHash(const QByteArray &bytes)
{
    quint64 hash = 5381;
    // Each byte is read unsigned, so a byte of 0x80 or above adds its positive value, and the
    // 64-bit product wraps. An empty input gives "1505".
    for (const char byte : bytes)
        hash = hash * 33 + quint8(byte);
    return QString::number(hash, 16);
}

std::optional<QString> versionFromHeaders(const Http::Response &response, VersionHeaders rule)
{
    if (rule == VersionHeaders::AssetVersionFirst) {
        const std::optional<QString> asset = response.header("X-Asset-Version");
        if (asset && !asset->isEmpty())
            return asset;
    }
    if (std::optional<QString> tag = response.header("ETag"); tag && !tag->isEmpty()) {
        // Only quote marks are stripped from the ends: a tag written "abc" in quotes gives abc. A
        // tag made only of quotes gives empty text, which changedOnServer treats as no answer.
        while (tag->startsWith(u'"'))
            tag->remove(0, 1);
        while (tag->endsWith(u'"'))
            tag->chop(1);
        return tag;
    }
    // When there is no entity tag: a length of 1024 with a Last-Modified value gives "1024-"
    // followed by that value, the length alone gives "len-1024", and no length gives none even
    // when Last-Modified is set.
    const std::optional<QString> length = response.header("Content-Length");
    if (!length)
        return std::nullopt;
    const std::optional<QString> modified = response.header("Last-Modified");
    if (!modified)
        return u"len-"_s + *length;
    return *length + u'-' + *modified;
}

QCoro::Task<bool> changedOnServer(QUrl url, std::optional<QString> localVersion,
                                  VersionHeaders rule)
{
    // No request is sent when there is nothing to compare against or no address to ask.
    if (!localVersion || url.isEmpty())
        co_return true;
    const Http::Response response = co_await Http::head(url, headTimeout);
    if (!response.isOk())
        co_return false;
    const std::optional<QString> remote = versionFromHeaders(response, rule);
    co_return remote && !remote->isEmpty() && *remote != *localVersion;
}

QCoro::Task<std::optional<Download>> download(QUrl url, std::optional<QString> preferredVersion,
                                              VersionHeaders rule)
{
    if (url.isEmpty())
        co_return std::nullopt;
    const Http::Response response = co_await Http::get(url, getTimeout);
    if (!response.isOk() || response.body.isEmpty() || !isPNG(response.body)
        || !decodesAsPicture(response.body))
        co_return std::nullopt;
    QString version;
    if (preferredVersion)
        version = *preferredVersion;
    else if (const auto fromHeaders = versionFromHeaders(response, rule))
        version = *fromHeaders;
    else
        version = u"sha-"_s + stableHash(response.body);
    co_return Download{response.body, version};
}

} // namespace CachedAsset
