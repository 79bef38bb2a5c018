#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The built-in English texts of every label key: the last stop before the key
// itself when a bundle lacks a text.
namespace LocalLabels {

// Built once on first use, from any thread, and read-only afterwards.
const QMap<QString, QString> &en();

// The bundle's text, else the English one, else nothing: the shared first two
// steps of every label lookup.
std::optional<QString> lookup(const QMap<QString, QString> &labels, const QString &key);

} // namespace LocalLabels
