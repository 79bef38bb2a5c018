/*
 * Keeps the blessing cards shown to the user, with their JSON form and a file cache. sync asks the
 * server for the config; an unreachable or undecodable reply falls back to the cached copy.
 * loadCached falls back to built-in defaults when the file is missing or has no cards. A new reply
 * is written over the cache before it is returned, so the next loadCached sees it.
 */
#include "network/BlessingsCache.h"

#include "network/APIClient.h"
#include "network/CachedAsset.h"
#include "network/Http.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The platform's ordinary request time-out: the server is not in a hurry here.
constexpr auto requestTimeout = 60s;

// Reads a value that may be left out: absent or null leaves `out` as it is;
// a value of another kind fails.
template<typename T>
bool readIfPresent(const QJsonObject &object, QLatin1StringView key, T &out)
{
    const QJsonValue value = object.value(key);
    // Absent and null both keep the field's default, so an optional field may be omitted or sent
    // as null.
    if (value.isUndefined() || value.isNull())
        return true;
    std::optional<T> decoded = Json::fromValue<T>(value);
    if (!decoded)
        return false;
    out = std::move(*decoded);
    return true;
}

void writeText(QJsonObject &object, QLatin1StringView key, const QString &text)
{
    // Empty text is left out. On reading, an absent key keeps the default, so an empty field goes
    // out and comes back alike.
    if (!text.isEmpty())
        object.insert(key, text);
}

// A whole number, or text of an optional sign and decimal digits that fits 64
// bits; anything else is 1.
qint64 readVersion(const QJsonValue &value)
{
    // "+7" gives 7. " 7", "7.5" as text and a missing version all give 1.
    if (const auto number = Json::fromValue<qint64>(value))
        return *number;
    if (value.isString()) {
        static const QRegularExpression decimal(u"^[+-]?[0-9]+$"_s);
        const QString text = value.toString();
        if (decimal.match(text).hasMatch()) {
            bool ok = false;
            const qint64 parsed = text.toLongLong(&ok, 10);
            if (ok)
                return parsed;
        }
    }
    return 1;
}

} // namespace

std::optional<BlessingsCard> BlessingsCard::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject object = v.toObject();
    const QJsonValue id = object.value("id"_L1);
    // The id is the only required field; without a string id the card is refused.
    if (!id.isString())
        return std::nullopt;
    BlessingsCard card;
    card.id = id.toString();
    // Any optional field of the wrong type refuses the whole card. The && stops at the first
    // failure.
    const bool ok = readIfPresent(object, "arabic"_L1, card.arabic)
                    && readIfPresent(object, "transliteration"_L1, card.transliteration)
                    && readIfPresent(object, "english"_L1, card.english)
                    && readIfPresent(object, "author_dua_arabic"_L1, card.authorDuaArabic)
                    && readIfPresent(object, "author_dua_english"_L1, card.authorDuaEnglish);
    if (!ok)
        return std::nullopt;
    return card;
}

std::optional<QJsonObject> BlessingsCard::toJson() const
{
    // The id is always written, even when empty.
    QJsonObject object{{"id"_L1, id}};
    writeText(object, "arabic"_L1, arabic);
    writeText(object, "transliteration"_L1, transliteration);
    writeText(object, "english"_L1, english);
    writeText(object, "author_dua_arabic"_L1, authorDuaArabic);
    writeText(object, "author_dua_english"_L1, authorDuaEnglish);
    return object;
}

const BlessingsConfig &BlessingsConfig::defaults()
{
    static const BlessingsConfig config{.cards = {
                                            {.id = u"alhamdulillah"_s,
                                             .arabic = u"الحمد لله"_s,
                                             .transliteration = u"Alhamdulillah"_s,
                                             .english = u"All praise is due to Allah"_s},
                                            {.id = u"mashallah"_s,
                                             .arabic = u"ما شاء الله"_s,
                                             .transliteration = u"Mashallah"_s,
                                             .english = u"What Allah has willed"_s},
                                            {.id = u"fi_sabilillah"_s,
                                             .arabic = u"في سبيل الله"_s,
                                             .transliteration = u"Fi sabilillah"_s,
                                             .english = u"For the sake of Allah"_s,
                                             .authorDuaArabic = u"جزاهم الله خيراً"_s,
                                             .authorDuaEnglish = u"May Allah reward the author"_s},
                                        }};
    return config;
}

QList<BlessingsCard> BlessingsConfig::orderedCards() const
{
    QList<BlessingsCard> ordered;
    // Cards come back in this fixed order. Ids outside the list are never shown, and missing ones
    // are skipped.
    for (const QString &id : {u"alhamdulillah"_s, u"mashallah"_s, u"fi_sabilillah"_s}) {
        if (auto found = card(id))
            ordered.append(std::move(*found));
    }
    return ordered;
}

std::optional<BlessingsCard> BlessingsConfig::card(const QString &id) const
{
    // With duplicate ids the first card in the list wins.
    for (const BlessingsCard &candidate : cards) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

std::optional<BlessingsConfig> BlessingsConfig::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject object = v.toObject();
    BlessingsConfig config;
    // The version never fails decoding; a bad value becomes 1.
    config.version = readVersion(object.value("version"_L1));
    if (!readIfPresent(object, "updated_at"_L1, config.updatedAt)
        || !readIfPresent(object, "app_enabled"_L1, config.appEnabled)
        || !readIfPresent(object, "website_enabled"_L1, config.websiteEnabled)
        || !readIfPresent(object, "cards"_L1, config.cards))
        return std::nullopt;
    return config;
}

std::optional<QJsonObject> BlessingsConfig::toJson() const
{
    QJsonArray cardArray;
    // toJson as shown always returns an object, so dereferencing is sound.
    for (const BlessingsCard &card : cards)
        cardArray.append(*card.toJson());
    QJsonObject object{{"version"_L1, version},
                       {"app_enabled"_L1, appEnabled},
                       {"website_enabled"_L1, websiteEnabled},
                       {"cards"_L1, cardArray}};
    writeText(object, "updated_at"_L1, updatedAt);
    return object;
}

namespace BlessingsCache {

namespace {

void writeCached(const BlessingsConfig &config)
{
    CachedAsset::writeRecord(filePath(), config);
}

} // namespace

QString storageDir()
{
    const QString dir = AppPaths::applicationSupport() + u"/Blessings"_s;
    // The directory is created on every call; a failure to create it is not reported here.
    QDir().mkpath(dir);
    return dir;
}

QString filePath()
{
    return storageDir() + u"/blessings.json"_s;
}

BlessingsConfig loadCached()
{
    std::optional<BlessingsConfig> stored = CachedAsset::readRecord<BlessingsConfig>(filePath());
    // A stored config with no cards falls back to the defaults.
    if (stored && !stored->cards.isEmpty())
        return std::move(*stored);
    return BlessingsConfig::defaults();
}

QCoro::Task<BlessingsConfig> sync(bool force)
{
    const QUrl url = APIClient::serverUrl(u"/v1/blessings"_s);
    // With the gate closed, the cached copy is returned without any request.
    if (url.isEmpty())
        co_return loadCached();
    BlessingsConfig cached = loadCached();

    const Http::Response response = co_await Http::get(url, requestTimeout);
    if (!response.isHttp())
        co_return cached;
    std::optional<BlessingsConfig> reply = Json::decode<BlessingsConfig>(response.body);
    if (!reply)
        co_return cached;
    // Without force, the same version keeps the cache, but only when updatedAt is set. Cached
    // version 3 with an empty updatedAt is still overwritten by a version-3 reply.
    if (!force && reply->version == cached.version && !cached.updatedAt.isEmpty())
        co_return cached;
    // A reply with no cards is written too; loadCached then serves the defaults.
    writeCached(*reply);
    co_return std::move(*reply);
}

} // namespace BlessingsCache
