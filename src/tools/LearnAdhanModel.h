#pragma once

#include "settings/AppSettings.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

// The Learn Prayer sheet: it opens the prayer-learning link in the desktop's
// browser, at most once, and closes itself 0.4 s later. The blessings splash
// may come first, when the user keeps it on and the server has not switched
// it off. A link the desktop refuses leaves the sheet open with a message;
// once the sheet is dismissed nothing opens any more.
class LearnAdhanModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)

    Q_PROPERTY(QString title READ title NOTIFY settingsChanged)
    Q_PROPERTY(QString link READ link NOTIFY settingsChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool showsSplash READ showsSplash NOTIFY showsSplashChanged)
    Q_PROPERTY(bool opened READ opened NOTIFY statusTextChanged)
    // The desktop refused the link: the spinner stops beside the message.
    Q_PROPERTY(bool failed READ failed NOTIFY statusTextChanged)
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY closeRequested)

    Q_PROPERTY(QColor indicatorColor READ indicatorColor CONSTANT)
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(qreal spacing READ spacing CONSTANT)
    Q_PROPERTY(qreal sideMargin READ sideMargin CONSTANT)
    Q_PROPERTY(qreal indicatorSize READ indicatorSize CONSTANT)
    Q_PROPERTY(int splashFadeMilliseconds READ splashFadeMilliseconds CONSTANT)

public:
    static constexpr std::chrono::milliseconds closeDelay{400};

    explicit LearnAdhanModel(QObject *parent = nullptr);
    ~LearnAdhanModel() override;

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);

    QString title() const;
    QString link() const;
    QString statusText() const;
    bool showsSplash() const { return m_showsSplash; }
    bool opened() const { return m_opened; }
    bool failed() const { return m_failed; }
    bool dismissed() const { return m_dismissed; }

    QColor indicatorColor() const;
    QColor textColor() const;
    qreal spacing() const { return 14; }
    qreal sideMargin() const { return 24; }
    qreal indicatorSize() const { return 32; }
    int splashFadeMilliseconds() const { return 250; }

    // The sheet came on screen: the splash, or the link at once.
    Q_INVOKABLE void appear();
    // The splash's continuation; only its first call counts.
    Q_INVOKABLE void splashContinued();
    // "Done", or the sheet closing itself.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void settingsChanged();
    void statusTextChanged();
    void showsSplashChanged();
    // The sheet closes.
    void closeRequested();

private:
    std::optional<QString> userLink() const;
    void setShowsSplash(bool shows);
    void openAndClose();
    static QCoro::Task<> closeLater(QPointer<LearnAdhanModel> model);

    QPointer<AppSettings> m_settings;
    bool m_appeared = false;
    bool m_showsSplash = false;
    bool m_opened = false;
    bool m_dismissed = false;
    bool m_failed = false;
    QString m_statusText;
};
