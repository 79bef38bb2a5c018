#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The text styles as the views bind to them:
//   font: TextStyles.font(TextStyles.Caption, Font.DemiBold)
class QmlTextStyles : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TextStyles)
    QML_SINGLETON

public:
    // In the order of TextStyles::Style.
    enum Style {
        LargeTitle,
        Title,
        Title2,
        Title3,
        Headline,
        Body,
        Callout,
        Subheadline,
        Footnote,
        Caption,
        Caption2,
    };
    Q_ENUM(Style)

    using QObject::QObject;

    // The style's font; a weight of 0 or less keeps the style's own.
    Q_INVOKABLE QFont font(Style style, int weight = 0) const;
    // A font of an explicit pixel size.
    Q_INVOKABLE QFont sized(int pixelSize, int weight = 0) const;
    // The same font spaced out by `letterSpacing` pixels, optionally in capitals.
    Q_INVOKABLE QFont tracked(const QFont &font, qreal letterSpacing, bool allUppercase) const;
    // A panel's heading for that text: spaced out, unless it reads right to left.
    Q_INVOKABLE QFont panelTitle(const QString &title, qreal tracking) const;
};
