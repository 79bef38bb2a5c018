/*
 * Tracks the selected tab and the window's time on screen, and turns them into reload and close
 * requests. m_shown marks the first showing, after which the initial pane no longer moves the
 * selection; m_onScreen gates the relayed notification refresh; m_closeApplied lets Done and the
 * window's closing ask for one reload between them.
 */
#include "settings_window/SettingsWindowModel.h"

#include "platform/AppEvents.h"

using namespace Qt::StringLiterals;

namespace {

QList<SettingsChoiceList::Choice> tabChoices()
{
    const auto tab = [](const QString &title, SettingsPane pane, const QString &symbol) {
        // The pane travels as an int in the tab's value.
        return SettingsChoiceList::Choice{title, QVariant::fromValue(int(pane)), symbol};
    };
    return {
        tab(u"General"_s, SettingsPane::General, u"globe"_s),
        tab(u"Adhan"_s, SettingsPane::Adhan, u"speaker.wave.2.fill"_s),
        tab(u"Alerts"_s, SettingsPane::Alerts, u"bell.badge.fill"_s),
        tab(u"Location"_s, SettingsPane::Location, u"mappin.and.ellipse"_s),
        tab(u"API"_s, SettingsPane::Api, u"chevron.left.forwardslash.chevron.right"_s),
        tab(u"Account"_s, SettingsPane::Account, u"person.crop.circle"_s),
    };
}

bool isPane(int index)
{
    // Guards every conversion from int, so a stray index from QML selects no pane that does not
    // exist.
    return index >= 0 && index < SettingsPanes::count;
}

} // namespace

SettingsWindowModel::SettingsWindowModel(QObject *parent)
    : QObject(parent)
    , m_tabs(new SettingsChoiceList(tabChoices(), this))
{
    m_events = connect(&AppEvents::shared(), &AppEvents::posted, this,
                       [this](const QString &name, const QVariantMap &) {
                           if (m_onScreen && name == AppEvents::notificationAuthChanged)
                               Q_EMIT notificationStatusRefreshRequested();
                       });
}

SettingsWindowModel::~SettingsWindowModel()
{
    disconnect(m_events);
}

QString SettingsWindowModel::title() const
{
    return u"Settings"_s;
}

QString SettingsWindowModel::doneLabel() const
{
    return u"Done"_s;
}

void SettingsWindowModel::setInitialPane(SettingsPane pane)
{
    if (!isPane(int(pane)) || pane == m_initialPane)
        return;
    m_initialPane = pane;
    Q_EMIT initialPaneChanged();
    // Before the first showing the initial pane is also the selection: set to Location, the window
    // opens on it and windowShown asks for the reload that tab needs.
    if (!m_shown && m_selectedPane != pane) {
        m_selectedPane = pane;
        Q_EMIT selectedPaneChanged();
    }
}

void SettingsWindowModel::windowShown()
{
    m_onScreen = true;
    // Hiding and showing again only marks the window on screen; the shown signal, the refresh and
    // the Location reload happen once.
    if (m_shown)
        return;
    m_shown = true;
    Q_EMIT shown();
    Q_EMIT notificationStatusRefreshRequested();
    arrivedAt(m_selectedPane);
}

void SettingsWindowModel::windowHidden()
{
    m_onScreen = false;
}

void SettingsWindowModel::select(SettingsPane pane)
{
    if (!isPane(int(pane)) || pane == m_selectedPane)
        return;
    m_selectedPane = pane;
    Q_EMIT selectedPaneChanged();
    if (m_shown)
        arrivedAt(pane);
}

void SettingsWindowModel::selectIndex(int index)
{
    if (isPane(index))
        select(SettingsPane(index));
}

void SettingsWindowModel::done()
{
    // Done sets the flag first, so the windowClosing that follows its close request adds no second
    // reload.
    if (!m_closeApplied) {
        m_closeApplied = true;
        Q_EMIT applyRequested();
    }
    Q_EMIT closeRequested();
}

void SettingsWindowModel::windowClosing()
{
    if (m_closeApplied)
        return;
    m_closeApplied = true;
    Q_EMIT applyRequested();
}

void SettingsWindowModel::arrivedAt(SettingsPane pane)
{
    if (pane == SettingsPane::Location)
        Q_EMIT applyRequested();
}
