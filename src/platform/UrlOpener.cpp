#include "platform/UrlOpener.h"

#include <QDesktopServices>

#include <atomic>

namespace {

std::atomic<UrlOpener *> installed = nullptr;

} // namespace

UrlOpener::~UrlOpener()
{
    UrlOpener *self = this;
    installed.compare_exchange_strong(self, nullptr);
}

UrlOpener &UrlOpener::shared()
{
    if (UrlOpener *opener = installed.load())
        return *opener;
    static DesktopUrlOpener desktop;
    return desktop;
}

void UrlOpener::setShared(UrlOpener *opener)
{
    installed.store(opener);
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    return QDesktopServices::openUrl(url);
}
