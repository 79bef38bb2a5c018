#pragma once

#include <QUrl>

// Hands a web address to the desktop, which opens it in the user's default
// browser (or the handler registered for its scheme). Tests install a fake.
class UrlOpener
{
public:
    virtual ~UrlOpener();

    // Whether the desktop accepted the request; it does not wait for the page.
    virtual bool open(const QUrl &url) = 0;

    static UrlOpener &shared();
    // Installs an opener for the whole process; nullptr restores the desktop's.
    static void setShared(UrlOpener *opener);
};

// The desktop's opener: QDesktopServices, which goes through xdg-open or the
// desktop portal on Linux.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};
