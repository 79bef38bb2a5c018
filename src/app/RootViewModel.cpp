/*
 * Supplies the root view's QML properties from the current controller's engine and the shared
 * adhan player. setController drops the signal connections to the previous controller and connects
 * to the new one, then emits every change signal so that bindings read afresh. The ring state is
 * cached and only signalled when it actually flips.
 */
#include "app/RootViewModel.h"

#include "adhan/AdhanPlayer.h"
#include "engine/ClockViewModel.h"
#include "app/RootController.h"

RootViewModel::RootViewModel(QObject *parent)
    : QObject(parent)
{
    // Connected once for the view model's lifetime, unlike the controller connections, which are
    // replaced.
    connect(&AdhanPlayer::shared(), &AdhanPlayer::ringingChanged, this,
            &RootViewModel::updateRing);
}

RootViewModel::~RootViewModel() = default;

void RootViewModel::setController(RootController *controller)
{
    if (controller == m_controller)
        return;
    // Disconnected explicitly, because the old controller may still be alive and would otherwise
    // keep notifying this view model.
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_controller = controller;
    if (controller) {
        m_watches = {
            connect(controller->engine(), &ClockViewModel::bundleChanged, this,
                    &RootViewModel::bundleChanged),
            connect(controller, &RootController::layersChanged, this, &RootViewModel::updateRing),
        };
    }
    Q_EMIT controllerChanged();
    Q_EMIT bundleChanged();
    // Called here because the new controller can change showsFace without any signal firing.
    updateRing();
}

bool RootViewModel::faceRightToLeft() const
{
    if (!m_controller)
        return false;
    const BundleRef bundle = m_controller->engine()->bundle();
    return bundle.isValid() && bundle->rtl;
}

QVariantMap RootViewModel::labels() const
{
    QVariantMap labels;
    if (!m_controller)
        return labels;
    const BundleRef bundle = m_controller->engine()->bundle();
    if (!bundle.isValid())
        return labels;
    // Copied key by key, since QML reads a QVariantMap.
    for (auto it = bundle->labels.cbegin(); it != bundle->labels.cend(); ++it)
        labels.insert(it.key(), it.value());
    return labels;
}

void RootViewModel::updateRing()
{
    // The overlay belongs to the clock face: nothing rings over the consent
    // card or the loading view.
    const bool shows = m_controller && m_controller->showsFace() && AdhanPlayer::shared().ringing();
    // Emits only on a real change, so repeated ringing or layer signals do not restart the
    // overlay's fade.
    if (shows == m_showsRing)
        return;
    m_showsRing = shows;
    Q_EMIT showsRingChanged();
}
