/*
 * Exposes the settings window's measures and colours to QML as a singleton named SettingsStyle,
 * one instance per QML engine, with every value taken from SettingsStyle. Each measure is a const
 * member copied from a SettingsStyle constant when the object is built, and a MEMBER property
 * publishes it. Each colour and string instead goes through a getter that asks SettingsStyle on
 * every read. All properties are CONSTANT, so none has a change signal, and a binding is never
 * re-evaluated because one of them changed.
 */
#pragma once

#include "settings_window/SettingsStyle.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The settings window's measures and colours, as its views bind to them.
class QmlSettingsStyle : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsStyle)
    QML_SINGLETON

    Q_PROPERTY(qreal windowWidth MEMBER windowWidth CONSTANT)
    Q_PROPERTY(qreal windowHeight MEMBER windowHeight CONSTANT)
    Q_PROPERTY(qreal inset MEMBER inset CONSTANT)
    Q_PROPERTY(qreal barHeight MEMBER barHeight CONSTANT)
    Q_PROPERTY(qreal tabHeight MEMBER tabHeight CONSTANT)
    Q_PROPERTY(qreal tabWidth MEMBER tabWidth CONSTANT)
    Q_PROPERTY(qreal tabSymbol MEMBER tabSymbol CONSTANT)
    Q_PROPERTY(qreal formPadding MEMBER formPadding CONSTANT)
    Q_PROPERTY(qreal sectionSpacing MEMBER sectionSpacing CONSTANT)
    Q_PROPERTY(qreal headingSpacing MEMBER headingSpacing CONSTANT)
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius CONSTANT)
    Q_PROPERTY(qreal rowMinHeight MEMBER rowMinHeight CONSTANT)
    Q_PROPERTY(qreal rowVerticalPadding MEMBER rowVerticalPadding CONSTANT)
    Q_PROPERTY(qreal rowHorizontalPadding MEMBER rowHorizontalPadding CONSTANT)
    Q_PROPERTY(qreal rowSpacing MEMBER rowSpacing CONSTANT)
    Q_PROPERTY(qreal lineSpacing MEMBER lineSpacing CONSTANT)
    Q_PROPERTY(qreal controlHeight MEMBER controlHeight CONSTANT)
    Q_PROPERTY(qreal controlRadius MEMBER controlRadius CONSTANT)
    Q_PROPERTY(qreal pickerWidth MEMBER pickerWidth CONSTANT)
    Q_PROPERTY(qreal switchWidth MEMBER switchWidth CONSTANT)
    Q_PROPERTY(qreal switchHeight MEMBER switchHeight CONSTANT)
    Q_PROPERTY(qreal suggestionSymbol MEMBER suggestionSymbol CONSTANT)

    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor errorText READ errorText CONSTANT)
    Q_PROPERTY(QColor fieldFill READ fieldFill CONSTANT)
    Q_PROPERTY(QColor controlFill READ controlFill CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor hoverFill READ hoverFill CONSTANT)
    Q_PROPERTY(QString monospaceFamily READ monospaceFamily CONSTANT)
    Q_PROPERTY(QString pickerSymbol READ pickerSymbol CONSTANT)

public:
    using QObject::QObject;

    // These values come from SettingsStyle functions rather than constants, so READ getters
    // forward them instead of storing a copy. Because their properties are CONSTANT, QML is never
    // told if a function later returns something different, and a view keeps whatever it read
    // first.
    QColor primaryText() const { return SettingsStyle::primaryText(); }
    QColor secondaryText() const { return SettingsStyle::secondaryText(); }
    QColor errorText() const { return SettingsStyle::errorText(); }
    QColor fieldFill() const { return SettingsStyle::fieldFill(); }
    QColor controlFill() const { return SettingsStyle::controlFill(); }
    QColor accent() const { return SettingsStyle::accent(); }
    QColor hoverFill() const { return SettingsStyle::hoverFill(); }
    QString monospaceFamily() const { return SettingsStyle::monospaceFamily(); }
    QString pickerSymbol() const { return SettingsStyle::pickerSymbol(); }

private:
    // Set once at construction from SettingsStyle's constants and never written after. MEMBER
    // properties read these fields directly, with no getter. To change a measure, edit it in
    // SettingsStyle, so this object and every other user of SettingsStyle keep the same values.
    const qreal windowWidth = SettingsStyle::windowWidth;
    const qreal windowHeight = SettingsStyle::windowHeight;
    const qreal inset = SettingsStyle::inset;
    const qreal barHeight = SettingsStyle::barHeight;
    const qreal tabHeight = SettingsStyle::tabHeight;
    const qreal tabWidth = SettingsStyle::tabWidth;
    const qreal tabSymbol = SettingsStyle::tabSymbol;
    const qreal formPadding = SettingsStyle::formPadding;
    const qreal sectionSpacing = SettingsStyle::sectionSpacing;
    const qreal headingSpacing = SettingsStyle::headingSpacing;
    const qreal cardRadius = SettingsStyle::cardRadius;
    const qreal rowMinHeight = SettingsStyle::rowMinHeight;
    const qreal rowVerticalPadding = SettingsStyle::rowVerticalPadding;
    const qreal rowHorizontalPadding = SettingsStyle::rowHorizontalPadding;
    const qreal rowSpacing = SettingsStyle::rowSpacing;
    const qreal lineSpacing = SettingsStyle::lineSpacing;
    const qreal controlHeight = SettingsStyle::controlHeight;
    const qreal controlRadius = SettingsStyle::controlRadius;
    const qreal pickerWidth = SettingsStyle::pickerWidth;
    const qreal switchWidth = SettingsStyle::switchWidth;
    const qreal switchHeight = SettingsStyle::switchHeight;
    const qreal suggestionSymbol = SettingsStyle::suggestionSymbol;
};
