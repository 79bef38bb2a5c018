#pragma once

#include "app/AppMark.h"
#include "face/FaceListModel.h"
#include "settings/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Everything the first-run card shows: the symbol and name, what the user
// agrees to, the maker's pages (only when this build talks to a server), the
// support address (only when the build names a deliverable one) and the one
// button that accepts. The card only lays these out.
class PrivacyConsentModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The settings store the acceptance is kept in.
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)

    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    // Roles: label, symbol (empty for none), prominent (a filled row rather
    // than a line of small text), labelFont, labelColor, fill.
    Q_PROPERTY(QAbstractItemModel *links READ links CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString agreeText READ agreeText CONSTANT)
    // symbolSize, symbolColor, titleFont, titleColor, bodyFont, noteFont,
    // mutedColor, spacing, margin, introMargin, noteMargin, rowMaxWidth,
    // textMaxWidth, linkPadding, linkRadius, linkSymbolSize, linkSpacing,
    // agreeFont, agreeColor, agreeBackground, agreePadding, agreeRadius,
    // pressedOpacity.
    Q_PROPERTY(QVariantMap look READ look CONSTANT)

public:
    static const QString introText;
    static const QString noteText;

    explicit PrivacyConsentModel(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);

    QString symbol() const { return AppMark::symbol(); }
    QString title() const { return AppMark::name(); }
    QString intro() const { return introText; }
    FaceListModel *links() { return &m_links; }
    QString note() const { return noteText; }
    QString agreeText() const;
    QVariantMap look() const;

    // The address behind a link row; empty for a row that is not there.
    QUrl linkAddress(int row) const;
    // Opens the address of a link row in the desktop's browser or mail
    // program; only the card's own addresses can be opened this way.
    Q_INVOKABLE void openLink(int row);
    // "Agree & Continue": the terms are accepted, for good.
    Q_INVOKABLE void agree();

    // A "mailto:" link to `address` when it is a plain, deliverable mailbox
    // (one "@", a dotted domain, nothing that would add headers or a second
    // recipient); nothing otherwise.
    static std::optional<QUrl> supportLink(const QString &address);
    // The support address this build was made with: its contact address.
    static QString configuredSupportAddress();

Q_SIGNALS:
    void settingsChanged();

private:
    QPointer<AppSettings> m_settings;
    FaceListModel m_links;
    QList<QUrl> m_addresses;
};
