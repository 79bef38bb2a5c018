#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <optional>

// The application around the clock window: what happens once it has
// started, when the user asks for it again (a second start, the tray's
// Open), when it quits, and when one of its links is opened. It keeps the
// process running with no window open, for the alarm and the notifications.
// Main thread only.
class MacAppDelegate : public QObject
{
    Q_OBJECT

public:
    // A link's adhan is asked for this long after the window is brought back.
    static constexpr std::chrono::milliseconds linkPlayDelay{300};

    explicit MacAppDelegate(QObject *parent = nullptr);

    // Once the window exists: the Hijri self-check (a failure is only
    // logged), the notification category and permission, the closed-window
    // alarm, the window to the front, and a fresh dial logo for this launch.
    void applicationDidFinishLaunching();
    // The running application asked for again. With a window on screen
    // nothing more happens; otherwise the window comes back and the clock
    // picks a new dial logo and reloads. Always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // What the desktop's "open the application" means here: the window to the
    // front when it is on screen, the reopen steps when it is not.
    void reopenFromDesktop();
    // The alarm's timer ends with the application.
    void applicationWillTerminate();
    // Links opened with the application, each in turn. Adhan links ask for
    // one adhan at a time: a link that comes while a request waits replaces
    // its prayer, so a flood of links asks for one adhan, the newest.
    void openUrls(const QList<QUrl> &urls);

private:
    void handleDeepLink(const QUrl &url);

    // The prayer of the adhan request that waits for linkPlayDelay.
    std::optional<QString> m_pendingPrayer;
};
