#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One language the clock speaks.
struct AppLanguage {
    QString code;
    QString native;  // the language's name in itself
    QString english; // its English name

    bool operator==(const AppLanguage &) const = default;

    // The supported languages, in the order the settings list them.
    static const QList<AppLanguage> &all();
};

namespace Locale {

// The code of the user's first preferred language when the clock supports
// it, else "en".
QString preferredLanguageCode();
// The same for a given list of preferred languages ("zh-Hans-CN", "pt-BR", ...).
QString preferredLanguageCode(const QStringList &preferredLanguages);

} // namespace Locale
