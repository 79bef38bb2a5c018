#pragma once

// Strict JSON coding for the value records, written once.
//
// A record lists its fields in `jsonFields()`; the rules below then hold for
// every record alike:
// - a required field must be present, not null and of its JSON type;
// - an optional (`std::optional`) field is absent when its key is missing or
//   null, a present value of the wrong type fails, and it is written only when
//   present;
// - unknown keys are ignored;
// - any failure fails the whole value: there is no partial result;
// - an integer field takes only whole numbers that fit 64 bits: 5.5 fails;
// - a non-finite double cannot be written and fails the whole encoding;
// - a record with a `jsonTidy()` member is tidied by it after reading and
//   before writing, so what it must never hold is neither kept nor stored.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cmath>
#include <optional>
#include <tuple>
#include <type_traits>

namespace Json {

template<typename R, typename M>
struct Field {
    const char *key;
    M R::*member;
};

// A required-in-form field that reads a missing or null value as `fallback`.
template<typename R, typename M>
struct FieldOr {
    const char *key;
    M R::*member;
    M fallback;
};

template<typename R, typename M>
constexpr Field<R, M> field(const char *key, M R::*member)
{
    return {key, member};
}

template<typename R, typename M>
constexpr FieldOr<R, M> fieldOr(const char *key, M R::*member, M fallback)
{
    return {key, member, fallback};
}

template<typename T>
concept Record = requires
{
    T::jsonFields();
};

template<typename T>
concept Tidied = requires(T &record)
{
    record.jsonTidy();
};

template<typename T>
struct Codec;

template<>
struct Codec<qint64> {
    static std::optional<qint64> decode(const QJsonValue &v)
    {
        if (!v.isDouble())
            return std::nullopt;
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::floor(d) != d)
            return std::nullopt;
        // toInteger() hands back its default when the number does not fit;
        // two different defaults tell that apart from a genuine value.
        const qint64 a = v.toInteger(0);
        const qint64 b = v.toInteger(1);
        if (a != b)
            return std::nullopt;
        return a;
    }
    static QJsonValue encode(qint64 v, bool &) { return QJsonValue(v); }
};

template<>
struct Codec<double> {
    static std::optional<double> decode(const QJsonValue &v)
    {
        if (!v.isDouble())
            return std::nullopt;
        return v.toDouble();
    }
    static QJsonValue encode(double v, bool &ok)
    {
        if (!std::isfinite(v))
            ok = false;
        return QJsonValue(v);
    }
};

template<>
struct Codec<bool> {
    static std::optional<bool> decode(const QJsonValue &v)
    {
        if (!v.isBool())
            return std::nullopt;
        return v.toBool();
    }
    static QJsonValue encode(bool v, bool &) { return QJsonValue(v); }
};

template<>
struct Codec<QString> {
    static std::optional<QString> decode(const QJsonValue &v)
    {
        if (!v.isString())
            return std::nullopt;
        return v.toString();
    }
    static QJsonValue encode(const QString &v, bool &) { return QJsonValue(v); }
};

template<typename E>
struct Codec<QList<E>> {
    static std::optional<QList<E>> decode(const QJsonValue &v)
    {
        if (!v.isArray())
            return std::nullopt;
        const QJsonArray array = v.toArray();
        QList<E> out;
        out.reserve(array.size());
        for (const QJsonValue &item : array) {
            auto element = Codec<E>::decode(item);
            if (!element)
                return std::nullopt;
            out.append(std::move(*element));
        }
        return out;
    }
    static QJsonValue encode(const QList<E> &list, bool &ok)
    {
        QJsonArray array;
        for (const E &element : list)
            array.append(Codec<E>::encode(element, ok));
        return array;
    }
};

template<typename E>
struct Codec<QMap<QString, E>> {
    static std::optional<QMap<QString, E>> decode(const QJsonValue &v)
    {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject object = v.toObject();
        QMap<QString, E> out;
        for (auto it = object.begin(); it != object.end(); ++it) {
            auto element = Codec<E>::decode(it.value());
            if (!element)
                return std::nullopt;
            out.insert(it.key(), std::move(*element));
        }
        return out;
    }
    static QJsonValue encode(const QMap<QString, E> &map, bool &ok)
    {
        QJsonObject object;
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), Codec<E>::encode(it.value(), ok));
        return object;
    }
};

namespace detail {

template<typename T>
struct IsOptional : std::false_type {};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

inline bool isMissing(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

template<typename R, typename M>
bool read(const QJsonObject &object, R &record, const Field<R, M> &f)
{
    const QJsonValue v = object.value(QLatin1String(f.key));
    if constexpr (IsOptional<M>::value) {
        if (isMissing(v)) {
            record.*f.member = std::nullopt;
            return true;
        }
        auto value = Codec<typename M::value_type>::decode(v);
        if (!value)
            return false;
        record.*f.member = std::move(*value);
        return true;
    } else {
        if (isMissing(v))
            return false;
        auto value = Codec<M>::decode(v);
        if (!value)
            return false;
        record.*f.member = std::move(*value);
        return true;
    }
}

template<typename R, typename M>
bool read(const QJsonObject &object, R &record, const FieldOr<R, M> &f)
{
    const QJsonValue v = object.value(QLatin1String(f.key));
    if (isMissing(v)) {
        record.*f.member = f.fallback;
        return true;
    }
    auto value = Codec<M>::decode(v);
    if (!value)
        return false;
    record.*f.member = std::move(*value);
    return true;
}

template<typename R, typename M>
void write(QJsonObject &object, const R &record, const Field<R, M> &f, bool &ok)
{
    const M &value = record.*f.member;
    if constexpr (IsOptional<M>::value) {
        if (value)
            object.insert(QLatin1String(f.key), Codec<typename M::value_type>::encode(*value, ok));
    } else {
        object.insert(QLatin1String(f.key), Codec<M>::encode(value, ok));
    }
}

template<typename R, typename M>
void write(QJsonObject &object, const R &record, const FieldOr<R, M> &f, bool &ok)
{
    object.insert(QLatin1String(f.key), Codec<M>::encode(record.*f.member, ok));
}

} // namespace detail

template<Record R>
struct Codec<R> {
    static std::optional<R> decode(const QJsonValue &v)
    {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject object = v.toObject();
        R record{};
        const bool ok = std::apply(
            [&](const auto &...fields) { return (detail::read(object, record, fields) && ...); },
            R::jsonFields());
        if (!ok)
            return std::nullopt;
        if constexpr (Tidied<R>)
            record.jsonTidy();
        return record;
    }
    static QJsonValue encode(const R &record, bool &ok)
    {
        if constexpr (Tidied<R>) {
            R tidied = record;
            tidied.jsonTidy();
            return writeFields(tidied, ok);
        } else {
            return writeFields(record, ok);
        }
    }

private:
    static QJsonObject writeFields(const R &record, bool &ok)
    {
        QJsonObject object;
        std::apply([&](const auto &...fields) { (detail::write(object, record, fields, ok), ...); },
                   R::jsonFields());
        return object;
    }
};

// A value from a parsed JSON tree; nothing when anything in it breaks the rules.
template<typename T>
std::optional<T> fromValue(const QJsonValue &v)
{
    return Codec<T>::decode(v);
}

// The JSON tree of a value; nothing when it holds a number JSON cannot express.
template<typename T>
std::optional<QJsonValue> toValue(const T &value)
{
    bool ok = true;
    QJsonValue v = Codec<T>::encode(value, ok);
    if (!ok)
        return std::nullopt;
    return v;
}

template<typename T>
std::optional<T> decode(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return fromValue<T>(document.object());
    if (document.isArray())
        return fromValue<T>(document.array());
    return std::nullopt;
}

// Compact UTF-8 JSON text.
template<typename T>
std::optional<QByteArray> encode(const T &value)
{
    const auto v = toValue(value);
    if (!v)
        return std::nullopt;
    if (v->isObject())
        return QJsonDocument(v->toObject()).toJson(QJsonDocument::Compact);
    if (v->isArray())
        return QJsonDocument(v->toArray()).toJson(QJsonDocument::Compact);
    return std::nullopt;
}

} // namespace Json

// Gives a record its `fromJson` and `toJson`; the field table does the rest.
#define SORVANE_JSON_RECORD(Type)                                                                  \
    static std::optional<Type> fromJson(const QJsonValue &v)                                       \
    {                                                                                              \
        return Json::fromValue<Type>(v);                                                           \
    }                                                                                              \
    std::optional<QJsonObject> toJson() const                                                      \
    {                                                                                              \
        const auto v = Json::toValue(*this);                                                       \
        return v ? std::optional<QJsonObject>(v->toObject()) : std::nullopt;                       \
    }                                                                                              \
    bool operator==(const Type &) const = default;
