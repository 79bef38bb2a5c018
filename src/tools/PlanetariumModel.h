#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>

// The sky map sheet's state: whether its page is loading and whether the
// last navigation failed. The page is loading from the first frame; each
// navigation the web view starts shows the indicator again (an earlier
// failure banner stays until a navigation finishes), a finished one shows the
// page alone and a failed or stopped one shows the banner. A navigation that
// has not ended after `loadLimit` counts as failed and the view is asked to
// stop it.
class PlanetariumModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The page address, built by the clock face; shown and opened unchanged.
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY stateChanged)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString bannerText READ bannerText CONSTANT)
    Q_PROPERTY(QString openLabel READ openLabel CONSTANT)
    Q_PROPERTY(QString openIcon READ openIcon CONSTANT)
    Q_PROPERTY(QColor indicatorColor READ indicatorColor CONSTANT)
    Q_PROPERTY(qreal indicatorSize READ indicatorSize CONSTANT)
    Q_PROPERTY(QColor bannerColor READ bannerColor CONSTANT)

public:
    static constexpr std::chrono::seconds loadLimit{60};

    // What the web view reports of its main frame, numbered as the web
    // engine numbers its load states (the engine is loaded with the sheet's
    // view, never with this model).
    enum class LoadStatus { Started = 0, Stopped = 1, Succeeded = 2, Failed = 3 };
    Q_ENUM(LoadStatus)

    explicit PlanetariumModel(QObject *parent = nullptr);
    ~PlanetariumModel() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }

    QString title() const;
    QString bannerText() const;
    QString openLabel() const;
    // The "open in browser" glyph of the icon font.
    QString openIcon() const;
    QColor indicatorColor() const;
    qreal indicatorSize() const;
    QColor bannerColor() const;

    // What the web view reports of its main frame: a navigation started,
    // finished, failed or was stopped. Anything else is no news.
    Q_INVOKABLE void loadingChanged(int status);
    void loadingChanged(LoadStatus status) { loadingChanged(int(status)); }
    void navigationStarted();
    void navigationFinished();
    void navigationFailed();

    // Hands the page address to the desktop's browser; the sheet stays open.
    Q_INVOKABLE void openInBrowser() const;

Q_SIGNALS:
    void urlChanged();
    void stateChanged();
    // The navigation ran past its limit: the view stops it.
    void stopRequested();

private:
    void setState(bool isLoading, bool loadFailed);
    void armLimit();
    static QCoro::Task<> watchLimit(QPointer<PlanetariumModel> model, quint64 generation);

    QUrl m_url;
    bool m_isLoading = true;
    bool m_loadFailed = false;
    // Counts navigations; a limit that outlives its navigation sees a newer one.
    quint64 m_navigation = 0;
};
