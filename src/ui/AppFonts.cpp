#include "ui/AppFonts.h"

#include "platform/Diagnostics.h"
#include "ui/TextStyles.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace AppFonts {

Status install()
{
    Status status;
    for (const QString &family : {interfaceFamily, arabicFamily, emojiFamily, materialIconsFamily,
                                  materialDesignIconsFamily}) {
        if (!QFontDatabase::hasFamily(family))
            status.missing << family;
    }
    if (!status.missing.isEmpty())
        Diagnostics::log(QStringLiteral("fonts missing: ")
                         + status.missing.join(QStringLiteral(", ")));
    QGuiApplication::setFont(TextStyles::font(TextStyles::Style::Body));
    return status;
}

bool hasColourEmoji()
{
    // The font database reads the system's fonts once per process, so the
    // answer never changes after the first; asking fontconfig again at every
    // paint of every symbol cost the start-up tens of milliseconds.
    static const bool installed = QFontDatabase::hasFamily(emojiFamily);
    return installed;
}

} // namespace AppFonts
