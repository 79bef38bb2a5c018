/*
 * Keeps the sun picture current through one coroutine loop at a time. setImageUrl, setActive and
 * componentComplete call restart, which bumps m_generation and starts a new refreshLoop when the
 * model is active and complete. Each loop holds a weak pointer and its own generation, and checks
 * isCurrent after every await. A superseded loop, or one whose model was destroyed, therefore ends
 * at its next check. load shows a stored picture first when nothing is shown yet, then fetches.
 */
#include "face/NasaSunImageModel.h"

#include "model/Theme.h"
#include "network/NasaSunImage.h"
#include "platform/Clock.h"

#include <algorithm>
#include <chrono>

NasaSunImageModel::NasaSunImageModel(QObject *parent)
    : QObject(parent)
{}

NasaSunImageModel::~NasaSunImageModel() = default;

void NasaSunImageModel::setImageUrl(const QString &url)
{
    if (url == m_imageUrl)
        return;
    m_imageUrl = url;
    Q_EMIT imageUrlChanged();
    restart();
}

void NasaSunImageModel::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    Q_EMIT sizeChanged();
}

void NasaSunImageModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    restart();
}

QColor NasaSunImageModel::spinnerColor() const
{
    return Theme::gold();
}

qreal NasaSunImageModel::spinnerSize() const
{
    // For example, size 120 gives 36, clamped to 32, with a line of 32 / 9 ≈ 3.6. Size 60 gives 18
    // and a line of 2; the line never drops below 1.5.
    return std::clamp(m_size * 0.3, 12.0, 32.0);
}

qreal NasaSunImageModel::spinnerLineWidth() const
{
    return std::max(1.5, spinnerSize() / 9.0);
}

void NasaSunImageModel::classBegin()
{
    // Property assignments during QML creation then start no loops; componentComplete starts one.
    // m_complete starts true, so a model created outside QML starts loops from its setters.
    m_complete = false;
}

void NasaSunImageModel::componentComplete()
{
    m_complete = true;
    restart();
}

void NasaSunImageModel::restart()
{
    // The bump happens even when no loop starts, so deactivating or clearing completion ends the
    // running loop.
    ++m_generation;
    if (m_active && m_complete)
        refreshLoop(QPointer(this), m_generation);
}

bool NasaSunImageModel::isCurrent(const QPointer<NasaSunImageModel> &model, quint64 generation)
{
    return model && model->m_generation == generation;
}

void NasaSunImageModel::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void NasaSunImageModel::showPicture(const QImage &picture)
{
    m_image = picture;
    m_phase = Ready;
    // The image shares this signal, so it is emitted even when the phase was already Ready.
    Q_EMIT phaseChanged();
}

QCoro::Task<> NasaSunImageModel::refreshLoop(QPointer<NasaSunImageModel> model, quint64 generation)
{
    while (isCurrent(model, generation)) {
        co_await load(model, generation);
        // Checked before sleeping, so a superseded loop does not wait out the refresh delay.
        if (!isCurrent(model, generation))
            co_return;
        const double wait
            = NasaSunImage::refreshDelaySeconds(NasaSunImage::secondsUntilRefreshNeeded());
        // Fractions of a millisecond are dropped.
        const std::chrono::milliseconds pause(qint64(wait * 1000));
        co_await Clock::shared().sleep(pause);
    }
}

QCoro::Task<> NasaSunImageModel::load(QPointer<NasaSunImageModel> model, quint64 generation)
{
    // Read before any await, right after the caller's isCurrent check, so the model is still alive
    // here.
    const QString given = model->m_imageUrl;
    const QUrl url = NasaSunImage::fetchURL(given.isEmpty() ? std::nullopt : std::optional(given));

    if (model->m_phase != Ready) {
        // Whatever is stored, of any age, is better than a spinner.
        const auto stored = NasaSunImage::cachedDataAnyAge();
        const QImage picture = stored ? QImage::fromData(*stored) : QImage();
        if (!picture.isNull())
            model->showPicture(picture);
        else
            model->setPhase(Loading);
    }

    const std::optional<QByteArray> data = co_await NasaSunImage::fetch(url);
    // The fetch may outlive the model or a restart, so the check comes before any use of `model`.
    if (!isCurrent(model, generation))
        co_return;
    const QImage picture = data ? QImage::fromData(*data) : QImage();
    // A failed fetch keeps a picture already shown; Failed appears only when nothing was shown.
    if (!picture.isNull())
        model->showPicture(picture);
    else if (model->m_phase != Ready)
        model->setPhase(Failed);
}
