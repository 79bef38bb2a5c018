/*
 * Keeps the process-wide URL opener in a slot whose default is DesktopUrlOpener; setShared swaps
 * it.
 */
#include "platform/UrlOpener.h"

#include "platform/SharedSlot.h"

#include <QDesktopServices>

namespace {

SharedSlot<UrlOpener, DesktopUrlOpener> slot;

} // namespace

UrlOpener::~UrlOpener()
{
    slot.forget(this);
}

UrlOpener &UrlOpener::shared()
{
    return slot.get();
}

void UrlOpener::setShared(UrlOpener *opener)
{
    slot.install(opener);
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    // Invalid or relative addresses are refused before reaching the desktop.
    if (!url.isValid() || url.isRelative())
        return false;
    return QDesktopServices::openUrl(url);
}
