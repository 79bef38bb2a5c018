#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootController;

// What the root view needs beyond the controller's layers: whether the face
// reads right to left, the labels the ringing overlay speaks with, whether
// that overlay is up, and how it comes and goes. Follows the controller's
// engine and the shared adhan player.
class RootViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RootController *controller READ controller WRITE setController NOTIFY
                   controllerChanged)
    // The bundle's language reads right to left: the face mirrors.
    Q_PROPERTY(bool faceRightToLeft READ faceRightToLeft NOTIFY bundleChanged)
    // The bundle's labels (the overlay falls back to English for the rest).
    Q_PROPERTY(QVariantMap labels READ labels NOTIFY bundleChanged)
    // An adhan rings over the clock face.
    Q_PROPERTY(bool showsRing READ showsRing NOTIFY showsRingChanged)
    // Milliseconds the overlay takes to fade in or out (with ease-in-out).
    Q_PROPERTY(int ringFade READ ringFade CONSTANT)

public:
    explicit RootViewModel(QObject *parent = nullptr);
    ~RootViewModel() override;

    RootController *controller() const { return m_controller; }
    void setController(RootController *controller);

    bool faceRightToLeft() const;
    QVariantMap labels() const;
    bool showsRing() const { return m_showsRing; }
    int ringFade() const { return 250; }

Q_SIGNALS:
    void controllerChanged();
    void bundleChanged();
    void showsRingChanged();

private:
    void updateRing();

    QPointer<RootController> m_controller;
    QList<QMetaObject::Connection> m_watches;
    bool m_showsRing = false;
};
