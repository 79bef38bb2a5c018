#pragma once

#include <QString>

#include <optional>

// The prayer-learning video link: the user's own from the settings, or ours.
namespace LearnAdhanVideo {

// The built-in link; the Adhan settings show it as the default.
extern const QString defaultURLString;

// The user's link trimmed, with "https://" put in front when it does not
// start with "http" (case-sensitive); the built-in link when it is empty.
QString resolvedURLString(const std::optional<QString> &userOverride);
// Hands resolvedURLString() to the desktop's URL opener. False, with nothing
// opened, when the text is no absolute address; else the opener's answer.
bool openExternally(const std::optional<QString> &userOverride);

} // namespace LearnAdhanVideo
