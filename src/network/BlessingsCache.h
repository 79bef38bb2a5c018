#pragma once

#include "model/Json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// One blessing card. Texts the server leaves out are empty.
struct BlessingsCard {
    QString id;
    QString arabic;
    QString transliteration;
    QString english;
    QString authorDuaArabic;
    QString authorDuaEnglish;

    // Fails without a text "id" or with a card text that is not text (null
    // counts as absent).
    static std::optional<BlessingsCard> fromJson(const QJsonValue &v);
    // Empty texts are left out.
    std::optional<QJsonObject> toJson() const;
    bool operator==(const BlessingsCard &) const = default;
};

// The blessing cards and the server's switches, as the server sends them and
// as "blessings.json" keeps them.
struct BlessingsConfig {
    // A number, or text that reads as a decimal integer; anything else is 1.
    qint64 version = 1;
    // An opaque stamp of the server's; only whether it is there matters.
    QString updatedAt;
    // False turns the blessings splash off for everyone.
    bool appEnabled = true;
    // Carried and stored; nothing here reads it.
    bool websiteEnabled = true;
    QList<BlessingsCard> cards;

    // The built-in set: three cards, no stamp.
    static const BlessingsConfig &defaults();

    // The cards to show one after another: "alhamdulillah", "mashallah",
    // "fi_sabilillah", each when present; other ids are left out.
    QList<BlessingsCard> orderedCards() const;
    // The first card with the id.
    std::optional<BlessingsCard> card(const QString &id) const;

    // Any value of the wrong kind outside "version" fails the whole set.
    static std::optional<BlessingsConfig> fromJson(const QJsonValue &v);
    std::optional<QJsonObject> toJson() const;
    bool operator==(const BlessingsConfig &) const = default;
};

template<>
struct Json::Codec<BlessingsCard> {
    static std::optional<BlessingsCard> decode(const QJsonValue &v)
    {
        return BlessingsCard::fromJson(v);
    }
    static QJsonValue encode(const BlessingsCard &card, bool &) { return *card.toJson(); }
};

template<>
struct Json::Codec<BlessingsConfig> {
    static std::optional<BlessingsConfig> decode(const QJsonValue &v)
    {
        return BlessingsConfig::fromJson(v);
    }
    static QJsonValue encode(const BlessingsConfig &config, bool &) { return *config.toJson(); }
};

// Keeps the server's blessings in "blessings.json" so the tools read them
// without waiting for the network, and falls back to the built-in set.
namespace BlessingsCache {

// "Sorvane/Blessings" in the application-support folder, created (with its
// parents) on every call; a failure to create it is ignored.
QString storageDir();
// storageDir() + "/blessings.json".
QString filePath();

// The stored set when it decodes and has a card, else the built-in one.
BlessingsConfig loadCached();
// Asks "/v1/blessings" (the body decides, whatever the status) and stores the
// answer unless it carries the stored version and the stored set has a stamp
// (`force` stores it regardless). Gives the set now in force; every failure
// gives the cached set.
QCoro::Task<BlessingsConfig> sync(bool force);

} // namespace BlessingsCache
