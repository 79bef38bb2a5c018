#pragma once

#include "ui/SharpPaintedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// A symbol of the Symbols table, set like text: `size` is the text size it
// goes with, and the item's natural size is the symbol's square for it.
class SymbolView : public SharpPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbol)

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qreal size READ textSize WRITE setTextSize NOTIFY textSizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Shapes with colours of their own (a yellow sun, blue rain) show them.
    Q_PROPERTY(bool multicolour READ multicolour WRITE setMulticolour NOTIFY multicolourChanged)

public:
    explicit SymbolView(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    qreal textSize() const { return m_textSize; }
    void setTextSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool multicolour() const { return m_multicolour; }
    void setMulticolour(bool multicolour);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void nameChanged();
    void textSizeChanged();
    void colorChanged();
    void multicolourChanged();

private:
    QString m_name;
    qreal m_textSize = 13;
    QColor m_color = Qt::white;
    bool m_multicolour = false;
};
