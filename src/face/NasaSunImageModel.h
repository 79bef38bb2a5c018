#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

// What the live sun picture shows, and the loop that keeps it current. While
// the view is active it loads the picture (the stored one at once, then the
// network's when the stored one is stale) and looks again when the picture
// expires, at most an hour later, or a minute later while none can be had.
// A picture once shown stays until a newer one arrives.
class NasaSunImageModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // The address the theme gives; empty for the service's own picture.
    Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    // The view's diameter.
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // The loop runs only while the view is shown.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QImage image READ image NOTIFY phaseChanged)

    Q_PROPERTY(QColor spinnerColor READ spinnerColor CONSTANT)
    Q_PROPERTY(qreal spinnerSize READ spinnerSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal spinnerLineWidth READ spinnerLineWidth NOTIFY sizeChanged)

public:
    enum Phase { Ready, Loading, Failed };
    Q_ENUM(Phase)

    explicit NasaSunImageModel(QObject *parent = nullptr);
    ~NasaSunImageModel() override;

    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &url);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool isActive() const { return m_active; }
    void setActive(bool active);

    Phase phase() const { return m_phase; }
    QImage image() const { return m_image; }

    QColor spinnerColor() const;
    qreal spinnerSize() const;
    qreal spinnerLineWidth() const;

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void imageUrlChanged();
    void sizeChanged();
    void activeChanged();
    void phaseChanged();

private:
    // One loop per address and showing; a newer loop makes the older one stop
    // at its next step. The loop holds the model weakly.
    static QCoro::Task<> refreshLoop(QPointer<NasaSunImageModel> model, quint64 generation);
    static QCoro::Task<> load(QPointer<NasaSunImageModel> model, quint64 generation);
    static bool isCurrent(const QPointer<NasaSunImageModel> &model, quint64 generation);

    void restart();
    void showPicture(const QImage &picture);
    void setPhase(Phase phase);

    QString m_imageUrl;
    qreal m_size = 120;
    bool m_active = false;
    bool m_complete = true;
    Phase m_phase = Loading;
    QImage m_image;
    quint64 m_generation = 0;
};
