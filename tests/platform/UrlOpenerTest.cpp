/*
 * Checks that the shared URL opener passes absolute addresses to the desktop's handler for their
 * scheme and refuses relative or empty ones, and that a fake opener replaces the shared one only
 * while it is in scope.
 */
#include "platform/UrlOpener.h"
#include "support/FakeUrlOpener.h"

#include <QDesktopServices>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Stands where the desktop's handler for one scheme would be.
class SchemeHandler : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST(UrlOpener, TheDesktopsOpenerHandsTheAddressToTheDesktopUnchanged)
{
    SchemeHandler handler;
    // Until it is unset below, the handler's open slot receives every address with this scheme.
    QDesktopServices::setUrlHandler(QStringLiteral("sorvane-test"), &handler, "open");
    const QUrl url(QStringLiteral("sorvane-test://sky/planetarium?obj=moon&lat=21.4225"));
    EXPECT_TRUE(UrlOpener::shared().open(url));
    EXPECT_FALSE(UrlOpener::shared().open(QUrl(QStringLiteral("no scheme at all"))))
        << "a relative address never reaches the desktop";
    EXPECT_FALSE(UrlOpener::shared().open(QUrl()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("sorvane-test"));
    EXPECT_EQ(handler.opened, QList<QUrl>{url});
}

TEST(UrlOpener, AFakeStandsInWhileItLives)
{
    UrlOpener *desktop = &UrlOpener::shared();
    {
        // While this scope lasts, shared() returns the fake; constructed with false, it reports
        // each open as failed but still records it.
        FakeUrlOpener fake(false);
        EXPECT_EQ(&UrlOpener::shared(), &fake);
        EXPECT_FALSE(UrlOpener::shared().open(QUrl(QStringLiteral("https://example.org"))));
        EXPECT_EQ(fake.opened().size(), 1);
    }
    EXPECT_EQ(&UrlOpener::shared(), desktop);
}

#include "UrlOpenerTest.moc"
