#pragma once

#include "tools/ToolStyle.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The tool sheets' text sizes and fonts, and the measures of their frame, as
// the views bind to them.
class QmlToolStyle : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ToolStyle)
    QML_SINGLETON

    Q_PROPERTY(qreal title3 MEMBER title3 CONSTANT)
    Q_PROPERTY(qreal headline MEMBER headline CONSTANT)
    Q_PROPERTY(qreal body MEMBER body CONSTANT)
    Q_PROPERTY(qreal callout MEMBER callout CONSTANT)
    Q_PROPERTY(qreal subheadline MEMBER subheadline CONSTANT)
    Q_PROPERTY(qreal caption MEMBER caption CONSTANT)
    Q_PROPERTY(qreal caption2 MEMBER caption2 CONSTANT)
    Q_PROPERTY(QString uiFont MEMBER uiFont CONSTANT)
    Q_PROPERTY(QString arabicFont MEMBER arabicFont CONSTANT)
    Q_PROPERTY(QString iconFont MEMBER iconFont CONSTANT)

    // The sheet's bar: its height, the title and the buttons in it.
    Q_PROPERTY(qreal barHeight MEMBER barHeight CONSTANT)
    Q_PROPERTY(qreal barPadding MEMBER barPadding CONSTANT)
    Q_PROPERTY(qreal barTitle MEMBER barTitle CONSTANT)
    Q_PROPERTY(qreal barIcon MEMBER barIcon CONSTANT)
    Q_PROPERTY(QString doneLabel MEMBER doneLabel CONSTANT)
    // Buttons: their corners, and how far a hovered or pressed one dims.
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius CONSTANT)
    Q_PROPERTY(qreal hoverOpacity MEMBER hoverOpacity CONSTANT)
    Q_PROPERTY(qreal pressedOpacity MEMBER pressedOpacity CONSTANT)

public:
    using QObject::QObject;

private:
    const qreal title3 = ToolStyle::title3;
    const qreal headline = ToolStyle::headline;
    const qreal body = ToolStyle::body;
    const qreal callout = ToolStyle::callout;
    const qreal subheadline = ToolStyle::subheadline;
    const qreal caption = ToolStyle::caption;
    const qreal caption2 = ToolStyle::caption2;
    const QString uiFont = ToolStyle::uiFont;
    const QString arabicFont = ToolStyle::arabicFont;
    const QString iconFont = ToolStyle::iconFont;
    const qreal barHeight = 52;
    const qreal barPadding = 16;
    const qreal barTitle = ToolStyle::headline;
    const qreal barIcon = 22;
    const QString doneLabel = QStringLiteral("Done");
    const qreal buttonRadius = 8;
    const qreal hoverOpacity = 0.9;
    const qreal pressedOpacity = 0.6;
};
