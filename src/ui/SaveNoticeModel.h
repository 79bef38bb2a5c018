#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The bar that tells the user what could not be saved (SaveNotice): its
// text, whether it shows, its look and its size. The clock's window and the
// settings window show the same bar; putting it away in one puts it away in
// both. The clock's window lays it over the face; the settings window gives
// it a place of its own under the panes (bottomRoom), so it covers no field.
class SaveNoticeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString dismissLabel READ dismissLabel CONSTANT)
    Q_PROPERTY(QColor fill READ fill CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(QColor buttonFill READ buttonFill CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(qreal padding MEMBER padding CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(qreal maximumWidth MEMBER maximumWidth CONSTANT)
    Q_PROPERTY(qreal margin MEMBER margin CONSTANT)
    // The width of the place the bar sits in (its parent's); its size
    // follows from that and the text.
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    // As wide as the text on one line and the button need, but no wider
    // than maximumWidth nor than its place less a margin either side.
    Q_PROPERTY(qreal barWidth READ barWidth NOTIFY changed)
    // As tall as the text wrapped to the width the button leaves it (or the
    // button, if taller), with padding above and below.
    Q_PROPERTY(qreal barHeight READ barHeight NOTIFY changed)
    // What the bar takes of the bottom of its place while it shows: its
    // height and the margin under it; nothing while it hides.
    Q_PROPERTY(qreal bottomRoom READ bottomRoom NOTIFY changed)
    Q_PROPERTY(qreal buttonWidth READ buttonWidth CONSTANT)
    Q_PROPERTY(qreal buttonHeight READ buttonHeight CONSTANT)

public:
    explicit SaveNoticeModel(QObject *parent = nullptr);
    ~SaveNoticeModel() override;

    QString text() const;
    bool shown() const { return !text().isEmpty(); }
    QString dismissLabel() const;
    QColor fill() const;
    QColor outline() const;
    QColor textColor() const;
    QColor buttonFill() const;
    QFont font() const;

    qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal width);
    qreal barWidth() const;
    qreal barHeight() const;
    qreal bottomRoom() const;
    qreal buttonWidth() const;
    qreal buttonHeight() const;
    // The width the text has inside the bar, beside the button.
    qreal textWidth() const;
    // The text's height wrapped to textWidth(), as the bar's Text lays it out.
    qreal textHeight() const;

    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    const qreal padding = 12;
    const qreal radius = 10;
    const qreal maximumWidth = 620;
    const qreal margin = 16;
    qreal m_availableWidth = 0;
};
