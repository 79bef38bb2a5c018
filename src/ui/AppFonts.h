#pragma once

#include <QString>
#include <QStringList>

// The typefaces the interface is drawn with. All come from the system's font
// packages (the setup script installs them); none is bundled.
namespace AppFonts {

inline const QString interfaceFamily = QStringLiteral("Noto Sans");
inline const QString arabicFamily = QStringLiteral("Amiri");
inline const QString emojiFamily = QStringLiteral("Noto Color Emoji");
inline const QString materialIconsFamily = QStringLiteral("Material Icons");
inline const QString materialDesignIconsFamily = QStringLiteral("Material Design Icons");

struct Status {
    QStringList missing; // families the system does not have
};

// Run once after the application object exists: makes the interface font the
// application's default and reports (and logs) any family that is missing.
// Without the emoji family, emoji marks are drawn as plain shapes instead.
Status install();

// Whether colour emoji can be shown with the fonts this process found.
bool hasColourEmoji();

} // namespace AppFonts
