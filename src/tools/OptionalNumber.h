#pragma once

#include <QVariant>

#include <optional>

// A number that may be missing, as QML hands it over and reads it back: null
// or undefined is no value.
namespace OptionalNumber {

// Numbers only; a string, a list or anything else is no value either.
inline std::optional<double> fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

inline QVariant toVariant(std::optional<double> value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace OptionalNumber
