#pragma once

#include <QList>
#include <QString>

#include <optional>

// The Qur'an reader's text sizes, smallest first; the reader steps through
// them in this order.
enum class QuranTextSize { small, normal, large, huge };

namespace QuranTextSizes {

const QList<QuranTextSize> &allCases();
QString rawValue(QuranTextSize size);
// Case-sensitive: "Huge" is no size.
std::optional<QuranTextSize> fromRawValue(const QString &rawValue);

} // namespace QuranTextSizes
