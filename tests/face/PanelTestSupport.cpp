/*
 * Helpers shared by the panel tests: fixture bundles decoded from JSON, settings with a chosen
 * units mode, a drawn sun picture encoded as JPEG, and a Rig that holds a virtual clock, settings
 * and a fake sun server. PanelStage loads a QML panel onto an offscreen stage at twice scale, sets
 * its properties and shoots it, waiting for every sun picture inside to leave Loading and for its
 * layout to settle, then crops the shot to the panel's height. The free shoot() chains these steps
 * for one Shot, and column, texts, findAll and rectIn read models and items back for assertions.
 */
#include "PanelTestSupport.h"

#include "face/NasaSunImageModel.h"
#include "model/Theme.h"
#include "support/Fixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace PanelTest {

namespace {

// Space in logical pixels left of, right of, above and below the panel; scale is the stage's pixel
// ratio, so shots are saved as @2x.
constexpr qreal margin = 12;
constexpr qreal scale = 2;

} // namespace

QJsonObject newYorkJson()
{
    return Fixtures::readObject(u"face/bundle_new_york.json"_s);
}

QJsonObject makkahJson()
{
    return Fixtures::readObject(u"face/bundle_makkah_ar.json"_s);
}

ClockBundle bundle(const QJsonObject &json)
{
    // A fixture that fails to decode fails the test but still returns a default bundle, so callers
    // can go on.
    const auto decoded = ClockBundle::fromJson(json);
    EXPECT_TRUE(decoded.has_value()) << "the fixture decodes";
    return decoded.value_or(ClockBundle());
}

ClockBundle newYork()
{
    return bundle(newYorkJson());
}

ClockBundle makkah()
{
    return bundle(makkahJson());
}

QVariant handed(const ClockBundle &bundle)
{
    // Wrapped in BundleRef so it can be assigned to a panel's bundle property.
    return QVariant::fromValue(BundleRef(bundle));
}

std::unique_ptr<AppSettings> settings(const QString &unitsMode)
{
    // A fixed language and an empty keychain identity, so only the units mode varies between
    // tests.
    auto made = std::make_unique<AppSettings>(
        AppSettings::HostInfo{.preferredLanguages = {u"en-US"_s}}, AppSettings::KeychainIdentity{});
    made->setUnitsMode(unitsMode);
    return made;
}

QByteArray sunPicture(QColor disc)
{
    // A 256 square black image with a disc of radius 108 at its centre; the gradient of radius 110
    // runs lighter in the middle, plain at 85% and darker at the rim, and the corners stay black.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(128, 128), 110);
    glow.setColorAt(0, disc.lighter(130));
    glow.setColorAt(0.85, disc);
    glow.setColorAt(1, disc.darker(250));
    painter.setBrush(glow);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(128, 128), 108, 108);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as JPEG at quality 90, so decoded colours differ slightly from the drawn ones.
    image.save(&buffer, "JPG", 90);
    return bytes;
}

Rig::Rig(const QDateTime &start, const QString &unitsMode)
    : clock(start)
    , settings(PanelTest::settings(unitsMode))
{
    sun.serveAs("NASASDO");
    sun.onGet(u"/assets/img/latest/latest_256_0193.jpg"_s,
              FakeHttpServer::Answer::bytes(sunPicture(), "image/jpeg"));
}

// Timers due within two virtual hours fire here, before the clock and the server are destroyed.
Rig::~Rig()
{
    QCoreApplication::processEvents();
    clock.advance(std::chrono::hours(2));
    QCoreApplication::processEvents();
}

QVariantList column(const QAbstractItemModel *model, const QByteArray &role)
{
    QVariantList values;
    if (!model)
        return values;
    // The role is looked up by name, giving -1 for a name the model does not have; only column 0
    // is read.
    const int key = model->roleNames().key(role, -1);
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(model->data(model->index(row, 0), key));
    return values;
}

QStringList texts(const QAbstractItemModel *model, const QByteArray &role)
{
    QStringList list;
    for (const QVariant &value : column(model, role))
        list.append(value.toString());
    return list;
}

// The stage is the panel's width plus a margin on each side; the height given is later cropped in
// shoot.
PanelStage::PanelStage(const QByteArray &qml, qreal width, qreal height)
    : m_stage(QSizeF(width + 2 * margin, height), Theme::bg(), scale)
    , m_width(width)
{
    // A failed load leaves m_item null, and every method below checks for that.
    m_item = m_stage.load(qml);
    if (m_item) {
        m_item->setPosition({margin, margin});
        m_item->setWidth(width);
    }
}

void PanelStage::set(const char *name, const QVariant &value)
{
    if (m_item) {
        // setProperty returns false for a name the item does not declare, which fails the test and
        // names the property.
        EXPECT_TRUE(m_item->setProperty(name, value)) << name;
    }
}

QQuickItem *PanelStage::find(const char *objectName) const
{
    const QList<QQuickItem *> found = findAll(m_item, objectName);
    // The first match in breadth-first order, that is the one nearest the root.
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem *> findAll(QQuickItem *root, const char *objectName)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    const QString name = QString::fromLatin1(objectName);
    // Breadth-first over child items; the root itself is never matched.
    QList<QQuickItem *> queue = root->childItems();
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (item->objectName() == name)
            found.append(item);
        queue.append(item->childItems());
    }
    return found;
}

void waitForSunPictures(QQuickItem *root)
{
    QList<NasaSunImageModel *> suns;
    QList<QQuickItem *> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        // Sun models are QObject children of their items, not child items, so each visited item is
        // searched for them directly.
        suns.append(item->findChildren<NasaSunImageModel *>(Qt::FindDirectChildrenOnly));
        queue.append(item->childItems());
    }
    for (NasaSunImageModel *sun : std::as_const(suns)) {
        EXPECT_TRUE(
            QTest::qWaitFor([sun] { return sun->phase() != NasaSunImageModel::Loading; }, 30'000));
    }
}

QString PanelStage::shoot(const QString &name)
{
    if (!m_item)
        return {};
    m_stage.show();
    // Waiting here keeps loading spinners out of the shot.
    waitForSunPictures(m_item);
    // Layouts settle over a few polish passes.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
        if (m_item->implicitHeight() > 0)
            m_item->setHeight(m_item->implicitHeight());
        // Grabbing forces a render, so the next pass sees the layout produced by this one.
        m_item->window()->grabWindow();
    }
    const QImage whole = m_stage.grab();
    // The panel's bottom plus the margin, in device pixels: a panel at y 12 and 300 tall gives (12
    // + 300 + 12) × 2 = 648, capped at the image's height.
    const int h = int(std::ceil((m_item->y() + m_item->height() + margin) * scale));
    m_shot = whole.copy(0, 0, whole.width(), std::min(h, whole.height()));
    return OffscreenRender::save(m_shot, name);
}

std::unique_ptr<PanelStage> shoot(const Shot &shot, AppSettings *settings)
{
    // A stage 1000 tall leaves room for the panel; a stage that failed to load is still returned
    // so the caller can check ok().
    auto stage = std::make_unique<PanelStage>(shot.qml, shot.width, 1000);
    EXPECT_TRUE(stage->ok()) << shot.name;
    if (!stage->ok())
        return stage;
    stage->set("bundle", handed(shot.bundle));
    // Settings are passed only to panels that declare a settings property, since set() fails on an
    // undeclared one.
    if (settings && stage->item()->property("settings").isValid())
        stage->set("settings", QVariant::fromValue(settings));
    stage->shoot(QString::fromLatin1(shot.name) + u"@2x.png"_s);
    return stage;
}

QRectF rectIn(const QQuickItem *child, const QQuickItem *panel)
{
    if (!child || !panel)
        return {};
    // The child's own rectangle in the panel's coordinates; an empty rectangle if either item is
    // null.
    return child->mapRectToItem(panel, QRectF(0, 0, child->width(), child->height()));
}

} // namespace PanelTest
