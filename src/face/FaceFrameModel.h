#pragma once

#include "engine/BundleView.h"
#include "face/FaceListModel.h"

#include <QVariantMap>

// What frames the face, for FaceHeader.qml, StatusRow.qml and FaceFooter.qml:
// the city, the Learn Prayer button's title, the status pills, the data
// sources and the clock identifier (the one the settings made sure of when
// they were built; a view never writes the keyring).
class FaceFrameModel : public BundleView
{
    Q_OBJECT
    QML_ELEMENT

    // The footer of the narrow layout: pills that scroll, tighter spacing.
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)

    Q_PROPERTY(QString cityText READ cityText NOTIFY contentChanged)
    Q_PROPERTY(QString learnTitle READ learnTitle NOTIFY contentChanged)
    // Roles: text, textColor, background.
    Q_PROPERTY(QAbstractItemModel *pills READ pills CONSTANT)
    Q_PROPERTY(bool showSources READ showSources NOTIFY contentChanged)
    Q_PROPERTY(QString networkLine READ networkLine NOTIFY contentChanged)
    Q_PROPERTY(QString creditsLine READ creditsLine NOTIFY contentChanged)
    Q_PROPERTY(QString clockLine READ clockLine NOTIFY contentChanged)
    Q_PROPERTY(qreal clockTopMargin READ clockTopMargin NOTIFY contentChanged)
    // cityFont, cityTracking (none for joined scripts), cityMinimumPixelSize,
    // gearSymbolSize, gearColor, headerSpacing,
    // pillFont, pillHPadding, pillVPadding, pillSpacing, pillSideMargin,
    // statusSpacing, sourcesSpacing, sourcesTopMargin, networkFont,
    // creditsFont, clockFont.
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)

public:
    explicit FaceFrameModel(QObject *parent = nullptr);

    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    QString cityText() const;
    QString learnTitle() const;
    FaceListModel *pills() { return &m_pills; }
    bool showSources() const { return shown().sources.has_value(); }
    QString networkLine() const;
    QString creditsLine() const;
    QString clockLine() const { return m_clockLine; }
    qreal clockTopMargin() const { return showSources() ? 4 : 0; }
    QVariantMap look() const;

Q_SIGNALS:
    void compactChanged();
    void contentChanged();

protected:
    void refresh() override;

private:
    bool m_compact = false;
    QString m_clockLine;
    FaceListModel m_pills;
};
