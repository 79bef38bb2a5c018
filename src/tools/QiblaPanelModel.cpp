/*
 * Exposes the Qibla data of the bundle currently shown to QML as titles, captions, picture
 * choices, addresses, turns and box heights. Every content getter reads shown() afresh, so
 * refresh() only has to emit contentChanged. The layout setters store what the view measured and
 * emit layoutChanged, and the heights are derived from those values on each read.
 * followNoStreetView() runs after refresh() and after active changes. It starts a coroutine for
 * each new place key, and a generation counter that all runs share lets a newer run, or a
 * cancellation, silence the older one after any await.
 */
#include "tools/QiblaPanelModel.h"

#include "model/Theme.h"
#include "network/NoStreetViewDiskCache.h"
#include "tools/NoStreetViewPicture.h"
#include "tools/QiblaMarks.h"
#include "ui/TextStyles.h"

#include <cmath>

using namespace Qt::StringLiterals;
using TextStyles::Style;
namespace Content = QiblaPanelContent;

namespace {

// The cache is looked at again when its picture is older than a day.
constexpr qint64 noStreetViewMaxAgeHours = 24;

} // namespace

QiblaPanelModel::QiblaPanelModel(QObject *parent)
    : BundleView(parent)
{
    // Calling refresh() here means a panel that starts active, since m_active defaults to true,
    // begins reading the no-Street-View picture at once if its place needs it.
    refresh();
}

QiblaPanelModel::~QiblaPanelModel() = default;

void QiblaPanelModel::setCompact(bool compact)
{
    // An unchanged value returns early, so QML bindings are not woken for nothing.
    if (compact == m_compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
}

void QiblaPanelModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    // Switching off gives followNoStreetView an empty key, which cancels any run. Switching back
    // on starts a run again, because m_loadedKey was emptied.
    followNoStreetView();
}

void QiblaPanelModel::setFitHeight(qreal height)
{
    if (height == m_fitHeight)
        return;
    m_fitHeight = height;
    Q_EMIT layoutChanged();
}

void QiblaPanelModel::setPictureWidth(qreal width)
{
    if (width == m_pictureWidth)
        return;
    m_pictureWidth = width;
    Q_EMIT layoutChanged();
}

void QiblaPanelModel::setChrome(qreal chrome)
{
    if (chrome == m_chrome)
        return;
    m_chrome = chrome;
    Q_EMIT layoutChanged();
}

Content::PictureHeights QiblaPanelModel::pictureHeights() const
{
    // The heights are not cached. They are computed from the three measured values on each call,
    // so emitting layoutChanged is enough to keep the view current.
    return Content::pictureHeights(m_pictureWidth, m_fitHeight, m_chrome);
}

void QiblaPanelModel::refresh()
{
    // The key that followNoStreetView computes depends on the content that just changed, for
    // example a new place or a new picture choice. That is why it is checked on each refresh.
    Q_EMIT contentChanged();
    followNoStreetView();
}

QString QiblaPanelModel::streetTitle() const
{
    return shown().label(u"street_view"_s);
}

QString QiblaPanelModel::mapTitle() const
{
    return shown().label(u"map_north_up"_s);
}

QString QiblaPanelModel::streetCaption() const
{
    return Content::streetCaption(shown());
}

QString QiblaPanelModel::pillText() const
{
    return Content::pillText(shown());
}

QString QiblaPanelModel::compassText() const
{
    return Content::compassText(shown());
}

QString QiblaPanelModel::locationKey() const
{
    // The key is built from the shown place's latitude and longitude, so a move to another place
    // makes followNoStreetView start a fresh run.
    return Content::locationKey(shown().location.lat, shown().location.lon);
}

QiblaPanelModel::Picture QiblaPanelModel::streetPicture() const
{
    return Picture(Content::streetPicture(shown().qibla.images));
}

QiblaPanelModel::Picture QiblaPanelModel::mapPicture() const
{
    return Picture(Content::mapPicture(shown().qibla.images));
}

QString QiblaPanelModel::streetAddress() const
{
    // The address stays empty for the placeholder and no-Street-View cases, so the view only loads
    // a web picture when the card will show it.
    return streetPicture() == Picture::Web ? shown().qibla.images->streetviewUrl : QString();
}

QString QiblaPanelModel::mapAddress() const
{
    return mapPicture() == Picture::Web ? shown().qibla.images->mapUrl : QString();
}

bool QiblaPanelModel::streetMarksShown() const
{
    return Content::streetMarksShown(shown().qibla.images);
}

qreal QiblaPanelModel::streetNorthTurn() const
{
    // The Street View indicator turns against the bearing. A bearing of 90 turns it -90 degrees,
    // so it keeps pointing at true north over a picture that faces the Qibla.
    return -mapArrowTurn();
}

qreal QiblaPanelModel::mapArrowTurn() const
{
    const double bearing = shown().qibla.bearing;
    // A NaN or infinite bearing becomes 0, so the arrow points straight up instead of receiving a
    // rotation the view cannot use.
    return std::isfinite(bearing) ? bearing : 0;
}

QString QiblaPanelModel::noStreetViewText() const
{
    return Content::noStreetViewText();
}

void QiblaPanelModel::followNoStreetView()
{
    // The key is empty while the panel is inactive or the card shows something else. A repeated
    // refresh at the same place yields the same key and returns below without a second run.
    const QString key = m_active && streetShowsNoStreetView() ? locationKey() : QString();
    if (key == m_loadedKey)
        return;
    m_loadedKey = key;
    // A newer run, or none, makes the one under way stop writing.
    ++m_generation;
    // The cancelled run will never reach its last line, so the loading flag is cleared here
    // instead.
    if (key.isEmpty()) {
        m_loading = false;
        return;
    }
    // The QPointer lets the coroutine tell after each await whether this model has since been
    // destroyed.
    loadNoStreetView(QPointer(this), m_generation);
}

bool QiblaPanelModel::isCurrent(const QPointer<QiblaPanelModel> &model, quint64 generation)
{
    // Returns false once the model is gone (the QPointer is null) or once followNoStreetView has
    // bumped the generation past this run's.
    return model && model->m_generation == generation;
}

void QiblaPanelModel::setNoStreetView(const QImage &image)
{
    // A null image is stored too, which turns noStreetViewShowsPicture false.
    m_noStreetView = image;
    Q_EMIT noStreetViewChanged();
}

QCoro::Task<> QiblaPanelModel::loadNoStreetView(QPointer<QiblaPanelModel> model, quint64 generation)
{
    // The flag stays set until this run completes. It is also cleared when followNoStreetView
    // cancels with an empty key, and a superseding run simply sets it again.
    model->m_loading = true;
    ++model->m_reads;
    // The first read shows whatever the cache holds now, before the sync, so the card need not
    // wait on the network.
    const QImage first = co_await NoStreetViewPicture::read();
    // Every await may outlive the model or be overtaken by a newer place, so the generation is
    // checked again after each one.
    if (!isCurrent(model, generation))
        co_return;
    model->setNoStreetView(first);

    // Whatever the sync did, the second reading takes the cache as it is now.
    co_await NoStreetViewDiskCache::shared().sync(false, noStreetViewMaxAgeHours);
    // The sync's result is not looked at. Only whether this run is still current decides whether
    // to go on.
    if (!isCurrent(model, generation))
        co_return;
    // Together with the count before the first read, this gives two reads for each run that gets
    // this far.
    ++model->m_reads;
    const QImage second = co_await NoStreetViewPicture::read();
    if (!isCurrent(model, generation))
        co_return;
    model->setNoStreetView(second);
    // Reached only by the run that is still current, so an overtaken run never clears the flag of
    // the one that replaced it.
    model->m_loading = false;
}

QVariantMap QiblaPanelModel::look() const
{
    // The pill's background is black at 60% opacity, so the picture still shows through it.
    QColor pill = Qt::black;
    pill.setAlphaF(0.6f);
    // The map is rebuilt on every read, so fonts and theme colours are fetched fresh each time.
    return forScript({
        {u"stackSpacing"_s, 12.0},
        {u"boxRadius"_s, 10.0},
        {u"captionSpacing"_s, 8.0},
        {u"markInset"_s, 8.0},
        {u"dotSize"_s, 14.0},
        {u"dotStroke"_s, 2.0},
        {u"dotColor"_s, QiblaMarks::red()},
        {u"dotStrokeColor"_s, QColor(Qt::white)},
        {u"arrowWidth"_s, 44.0},
        {u"arrowHeight"_s, 56.0},
        {u"arrowBottom"_s, 10.0},
        {u"pillFont"_s, TextStyles::font(Style::Caption, QFont::Bold)},
        {u"pillTextColor"_s, QColor(Qt::white)},
        {u"pillColor"_s, pill},
        {u"pillHPadding"_s, 10.0},
        {u"pillVPadding"_s, 5.0},
        {u"captionFont"_s, TextStyles::font(Style::Caption2)},
        {u"captionColor"_s, Theme::green()},
        {u"compassFont"_s, TextStyles::font(Style::Caption, QFont::DemiBold)},
        {u"compassColor"_s, QColor(Qt::white)},
        {u"compassSymbol"_s, u"safari"_s},
        {u"compassSymbolColor"_s, Theme::green()},
        {u"compassSymbolSize"_s, TextStyles::metrics(Style::Caption).pixelSize},
        {u"compassSpacing"_s, 6.0},
        {u"placeholderColor"_s, Theme::panelHi()},
        {u"placeholderSymbol"_s, u"map"_s},
        {u"placeholderSymbolColor"_s, Theme::textMuted()},
        {u"placeholderSymbolSize"_s, TextStyles::metrics(Style::LargeTitle).pixelSize},
        {u"fallbackTop"_s, Theme::panelHi()},
        {u"fallbackBottom"_s, Theme::bg()},
        {u"fallbackSymbol"_s, u"eye.slash"_s},
        {u"fallbackSymbolSize"_s, TextStyles::metrics(Style::Title).pixelSize},
        {u"fallbackFont"_s, TextStyles::font(Style::Caption)},
        {u"fallbackColor"_s, Theme::textMuted()},
        {u"fallbackSpacing"_s, 6.0},
    });
}
