// The first-run consent card and the loading view that stands in for the
// clock face.

#include "app/LoadingModel.h"
#include "app/PrivacyConsentModel.h"
#include "model/Theme.h"
#include "settings/AppSettings.h"
#include "support/FakeUrlOpener.h"
#include "support/OffscreenRender.h"
#include "support/Pixels.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Built the same way on each call, so both settings stores in the restart test see the same host.
AppSettings::HostInfo host()
{
    return {.preferredLanguages = {u"en-US"_s},
            .accountFullName = u"Amina Rahman"_s,
            .computerName = u"studio"_s};
}

QQuickItem *child(QQuickItem *root, const QString &name)
{
    return OffscreenRender::findItem(root, name);
}

// Clicks at the item's centre, mapped into scene coordinates. The item must already be laid out
// inside the window, or the click lands elsewhere.
void click(QQuickWindow *window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// Whether an item shows: it and every ancestor are visible, and it has a size.
bool shows(QQuickItem *item)
{
    // A null item counts as not shown, so a missing object name fails the check instead of
    // crashing.
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

struct LinkRow {
    QString label;
    QString symbol;
    bool prominent;
    QUrl address;
};

// Reads each row of the model's link list by role name and pairs it with the address that
// `linkAddress` gives for the same row.
QList<LinkRow> linkRows(PrivacyConsentModel &model)
{
    QList<LinkRow> rows;
    auto *links = model.links();
    for (int row = 0; row < links->count(); ++row)
        rows.append({links->value(row, "label").toString(), links->value(row, "symbol").toString(),
                     links->value(row, "prominent").toBool(), model.linkAddress(row)});
    return rows;
}

} // namespace

TEST(PrivacyConsent, TheCardSaysWhatTheUserAgreesToWordForWord)
{
    PrivacyConsentModel model;
    EXPECT_EQ(model.symbol(), u"moon.stars.fill"_s);
    EXPECT_EQ(model.title(), u"Sorvane"_s);
    EXPECT_EQ(model.intro(), u"Before you continue, please review and agree to the Terms of Use "
                             u"and Privacy Policy."_s);
    EXPECT_EQ(model.note(),
              u"Prayer times, Qibla, weather, and alerts are calculated on your device. Location "
              u"is used only for those features. Optional server sync is off by default."_s);
    EXPECT_EQ(model.agreeText(), u"Agree & Continue"_s);

    // The look map carries the card's styling as plain values, which the view binds to. These are
    // the sizes and colours the card is expected to keep.
    const QVariantMap look = model.look();
    EXPECT_EQ(look.value(u"symbolSize"_s).toDouble(), 48);
    EXPECT_EQ(look.value(u"symbolColor"_s).value<QColor>(), Theme::gold());
    EXPECT_EQ(look.value(u"agreeBackground"_s).value<QColor>(), Theme::gold());
    EXPECT_EQ(look.value(u"agreeColor"_s).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(look.value(u"agreeRadius"_s).toDouble(), 14);
    EXPECT_EQ(look.value(u"rowMaxWidth"_s).toDouble(), 320);
    EXPECT_TRUE(look.value(u"titleFont"_s).value<QFont>().bold());
}

TEST(PrivacyConsent, TheMakersPagesAreLinkedOnlyWhenTheBuildHasAServer)
{
    // Whatever this build says about the support address, it comes last.
    const std::optional<QUrl> mail
        = PrivacyConsentModel::supportLink(PrivacyConsentModel::configuredSupportAddress());
    const qsizetype mailRows = mail ? 1 : 0;
    {
        // The server variable is set only inside this block, so the model built next sees a server
        // and lists the maker's pages.
        ScopedEnv server("SORVANE_ENDPOINT_SERVER", QByteArray("https://clock.example.org/"));
        PrivacyConsentModel model;
        const QList<LinkRow> rows = linkRows(model);
        // Terms, privacy and the server itself, with the mail row, when there is one, after them.
        ASSERT_EQ(rows.size(), 3 + mailRows);
        EXPECT_EQ(rows[0].label, u"Terms of Use"_s);
        EXPECT_EQ(rows[0].symbol, u"doc.text.fill"_s);
        EXPECT_TRUE(rows[0].prominent);
        // The terms and privacy pages are the paths "terms" and "privacy" under the server
        // address.
        EXPECT_EQ(rows[0].address, QUrl(u"https://clock.example.org/terms"_s));
        EXPECT_EQ(rows[1].label, u"Privacy Policy"_s);
        EXPECT_EQ(rows[1].symbol, u"hand.raised.fill"_s);
        EXPECT_TRUE(rows[1].prominent);
        EXPECT_EQ(rows[1].address, QUrl(u"https://clock.example.org/privacy"_s));
        // The third row has no symbol, is not prominent, and uses the server address itself as its
        // label.
        EXPECT_EQ(rows[2].label, u"https://clock.example.org/"_s) << "the address as it stands";
        EXPECT_FALSE(rows[2].prominent);
        EXPECT_TRUE(rows[2].symbol.isEmpty());
        EXPECT_EQ(rows[2].address, QUrl(u"https://clock.example.org/"_s));
        if (mail) {
            EXPECT_EQ(rows[3].address, *mail);
        }

        // The fake opener records what `openLink` hands on. Row 7 is past the end and -1 is before
        // the start, so only row 1 should reach it.
        FakeUrlOpener opener;
        model.openLink(1);
        model.openLink(7);
        model.openLink(-1);
        EXPECT_EQ(opener.opened(), QList<QUrl>{QUrl(u"https://clock.example.org/privacy"_s)})
            << "only the card's own rows open";
    }
    {
        // With the variable removed, a server can still come from the build's compiled-in base
        // URL. When that is set the pages would appear anyway, so the check is skipped.
        ScopedEnv server("SORVANE_ENDPOINT_SERVER", std::nullopt);
        if (!QStringLiteral(SORVANE_SERVER_BASE_URL).isEmpty())
            GTEST_SKIP() << "this build has a server of its own";
        PrivacyConsentModel model;
        EXPECT_EQ(linkRows(model).size(), mailRows) << "no pages without a server";
    }
}

TEST(PrivacyConsent, OnlyAPlainDeliverableSupportAddressBecomesAMailLink)
{
    // A null `link` means `supportLink` must refuse the address. The refused cases cover a missing
    // "@", an empty local part, a doubled "@", a space, a query, a comma-joined list, an embedded
    // line break and an empty string.
    const struct {
        const char *address;
        const char *link; // nullptr: no link
    } cases[] = {
        {"help@sorvane.example.org", "mailto:help@sorvane.example.org"},
        {"first.last+clock@example.com", "mailto:first.last+clock@example.com"},
        {"sorvane@localhost", nullptr},  // a placeholder, not a mailbox anyone reads
        {"", nullptr},
        {"help", nullptr},
        {"help@example.org?subject=hi", nullptr},
        {"help@example.org,other@example.org", nullptr},
        {"help@example.org\r\nBcc: x@example.org", nullptr},
        {"a b@example.org", nullptr},
        {"@example.org", nullptr},
        {"help@@example.org", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QUrl> link
            = PrivacyConsentModel::supportLink(QString::fromUtf8(c.address));
        if (c.link) {
            ASSERT_TRUE(link.has_value()) << c.address;
            EXPECT_EQ(link->toString(), QString::fromUtf8(c.link));
        } else {
            EXPECT_FALSE(link.has_value()) << c.address;
        }
    }
}

TEST(PrivacyConsent, AgreeingIsKeptAcrossARestart)
{
    // Settings are stored under the temporary home, so the second store built at the end reads
    // what the first one wrote.
    TempHome home;
    ScopedEnv server("SORVANE_ENDPOINT_SERVER", QByteArray("https://clock.example.org"));
    {
        // The first store lives only inside this block and is destroyed before the second one
        // opens over the same home.
        auto settings = std::make_unique<AppSettings>(host(), AppSettings::KeychainIdentity{});
        ASSERT_FALSE(settings->acceptedPrivacy());

        OffscreenRender::Stage stage({402, 850}, Theme::bg());
        QQuickItem *card = stage.load("PrivacyConsentView { width: 402; height: 850 }");
        ASSERT_NE(card, nullptr);
        // The card gets the settings store after it loads. Pressing agree writes the acceptance
        // into that store.
        card->setProperty("settings", QVariant::fromValue(settings.get()));
        const QImage shot = stage.grab();
        OffscreenRender::save(shot, u"consent-card.png"_s);

        // Every row fits the narrow window, side by side with nothing.
        QQuickItem *agree = child(card, u"agreeButton"_s);
        ASSERT_TRUE(shows(agree));
        // 320 is the `rowMaxWidth` from the model's look map.
        EXPECT_LE(agree->width(), 320);
        const QRectF button = agree->mapRectToScene(QRectF(0, 0, agree->width(), agree->height()));
        // A margin of at least 24 on the left and at the bottom keeps the button clear of the
        // window's edges at the phone width of 402.
        EXPECT_GE(button.left(), 24);
        EXPECT_LE(button.bottom(), 850 - 24);
        QQuickItem *terms = child(card, u"consentLink0"_s);
        ASSERT_TRUE(shows(terms));
        const QRectF termsBox = terms->mapRectToScene(QRectF(0, 0, terms->width(), terms->height()));
        EXPECT_EQ(termsBox.width(), button.width()) << "the two wide rows share a width";
        EXPECT_LT(termsBox.bottom(), button.top());

        // The picture: gold button with black text on the dark card.
        const QPointF centre = button.center();
        // The pixel sampled 6 px in from the button's left edge, at its vertical centre, sits away
        // from the label, so it should show the gold fill.
        EXPECT_TRUE(Pixels::near(shot.pixelColor(int(button.left()) + 6, int(centre.y())), Theme::gold()));

        click(stage.window(), agree);
        EXPECT_TRUE(settings->acceptedPrivacy());
    }
    // The next start: a new settings store over the same home.
    AppSettings again(host(), AppSettings::KeychainIdentity{});
    EXPECT_TRUE(again.acceptedPrivacy());
}

TEST(PrivacyConsent, ALinkOnTheCardOpensInTheBrowser)
{
    TempHome home;
    ScopedEnv server("SORVANE_ENDPOINT_SERVER", QByteArray("https://clock.example.org"));
    FakeUrlOpener opener;
    // A wider window than the consent card test, so every link row is laid out and can be clicked.
    OffscreenRender::Stage stage({700, 900}, Theme::bg());
    QQuickItem *card = stage.load("PrivacyConsentView { width: 700; height: 900 }");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(stage.show());
    for (const char *name : {"consentLink0", "consentLink2"}) {
        QQuickItem *link = child(card, QString::fromLatin1(name));
        ASSERT_TRUE(shows(link)) << name;
        click(stage.window(), link);
    }
    // Row 0 opens the terms page and row 2 opens the server address as it stands, in the order
    // they were clicked.
    EXPECT_EQ(opener.opened(), (QList<QUrl>{QUrl(u"https://clock.example.org/terms"_s),
                                            QUrl(u"https://clock.example.org"_s)}));
}

TEST(LoadingView, AnyTextIsAReasonAndNothingShowsProgress)
{
    // Only a missing value or a null counts as no error. Any string, even an empty one, shows the
    // error and hides the progress.
    const struct {
        const char *name;
        QVariant error;
        bool showsError;
    } cases[] = {
        {"undefined", QVariant(), false},
        {"null", QVariant::fromValue(nullptr), false},
        {"empty text", QVariant(u""_s), true},
        {"a reason", QVariant(u"Set your city or address."_s), true},
    };
    OffscreenRender::Stage stage({600, 500}, Theme::bg());
    QQuickItem *view = stage.load("LoadingView { width: 600; height: 500 }");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(stage.show());
    for (const auto &c : cases) {
        view->setProperty("error", c.error);
        stage.grab(); // lays the column out again
        auto *model = view->property("model").value<LoadingModel *>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->showsError(), c.showsError) << c.name;
        EXPECT_EQ(shows(child(view, u"loadingError"_s)), c.showsError) << c.name;
        EXPECT_EQ(shows(child(view, u"retryButton"_s)), c.showsError) << c.name;
        EXPECT_EQ(shows(child(view, u"loadingProgress"_s)), !c.showsError) << c.name;
        EXPECT_EQ(shows(child(view, u"loadingProgressText"_s)), !c.showsError) << c.name;
        if (c.showsError) {
            // The error text is the value exactly as given, so the empty case gives an empty
            // string.
            EXPECT_EQ(model->errorText(), c.error.toString()) << c.name;
        }
    }
    // The empty reason still takes its line.
    view->setProperty("error", u""_s);
    stage.grab();
    EXPECT_GT(child(view, u"loadingError"_s)->height(), 10);

    auto *model = view->property("model").value<LoadingModel *>();
    EXPECT_EQ(model->title(), u"Sorvane"_s);
    EXPECT_EQ(model->symbol(), u"moon.stars.fill"_s);
    EXPECT_EQ(model->retryText(), u"Try again"_s);
    EXPECT_EQ(model->progressText(), u"Finding your location…"_s);
    EXPECT_EQ(model->look().value(u"symbolSize"_s).toDouble(), 46);
    EXPECT_EQ(model->look().value(u"tint"_s).value<QColor>(), Theme::gold());
    EXPECT_EQ(model->look().value(u"errorMaxWidth"_s).toDouble(), 420);
}

TEST(LoadingView, EachPressOfTryAgainAsksOnce)
{
    OffscreenRender::Stage stage({600, 500}, Theme::bg());
    QQuickItem *view = stage.load(
        "LoadingView { width: 600; height: 500; error: \"Couldn’t find your location. Set your "
        "city or address in Settings → Location.\" }");
    ASSERT_NE(view, nullptr);
    // Counts each emission of the view's `retry` signal. Each of the three clicks must add exactly
    // one.
    QSignalSpy retries(view, SIGNAL(retry()));
    const QImage shot = stage.grab();
    OffscreenRender::save(shot, u"loading-error.png"_s);

    QQuickItem *error = child(view, u"loadingError"_s);
    EXPECT_LE(error->width(), 420);
    // The reason is capped at a width of 420, so this long sentence has to wrap onto two lines or
    // more.
    EXPECT_GE(error->property("lineCount").toInt(), 2) << "a long reason wraps";
    QQuickItem *button = child(view, u"retryButton"_s);
    ASSERT_TRUE(shows(button));
    for (int press = 0; press < 3; ++press)
        click(stage.window(), button);
    EXPECT_EQ(retries.count(), 3);
}

TEST(LoadingView, TheProgressTurnsOnlyWhileOnScreen)
{
    OffscreenRender::Stage stage({600, 500}, Theme::bg());
    QQuickItem *view = stage.load("LoadingView { width: 600; height: 500 }");
    ASSERT_NE(view, nullptr);
    QQuickItem *progress = child(view, u"loadingProgress"_s);
    ASSERT_NE(progress, nullptr);
    // Before the window is first shown the indicator is still, which keeps an unseen view from
    // animating.
    EXPECT_FALSE(progress->property("running").toBool()) << "not yet shown";

    const QImage shot = stage.grab();
    OffscreenRender::save(shot, u"loading-progress.png"_s);
    EXPECT_TRUE(progress->property("running").toBool());

    // Events are processed after hiding so the change in visibility reaches the indicator before
    // it is read.
    stage.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(progress->property("running").toBool());

    ASSERT_TRUE(stage.show());
    // Setting an error hides the indicator behind the reason, so it stays stopped even though the
    // window shows again.
    view->setProperty("error", u"No place."_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(progress->property("running").toBool()) << "hidden behind the reason";
}

