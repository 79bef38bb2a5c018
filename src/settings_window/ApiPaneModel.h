#pragma once

#include "settings_window/SettingsChoiceList.h"
#include "settings_window/SettingsPaneModel.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

// The API tab: this clock's public identifier (shown, copied, or replaced by
// an earlier one whose saved address then comes back), the maker's public
// clock interface for partners, and the Google Maps key the address search
// needs.
//
// The maps key is entered in a masked field and kept in the preferences
// ("config.googleMapsApiKey"), where the maps client reads it at every
// request. Once saved it is never shown again: the pane tells only whether
// one is saved and its last four characters.
class ApiPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

    // ---- Public Clock API
    Q_PROPERTY(QString publicApiTitle READ publicApiTitle CONSTANT)
    Q_PROPERTY(QString publicApiIntro READ publicApiIntro CONSTANT)
    Q_PROPERTY(QString baseUrlLabel READ baseUrlLabel CONSTANT)
    Q_PROPERTY(QString baseUrlText READ baseUrlText CONSTANT)
    Q_PROPERTY(QString endpointLabel READ endpointLabel CONSTANT)
    Q_PROPERTY(QString endpointText READ endpointText CONSTANT)
    Q_PROPERTY(QString clockIdLabel READ clockIdLabel CONSTANT)
    Q_PROPERTY(QString clockId READ clockId NOTIFY clockIdChanged)
    Q_PROPERTY(QString copyLabel READ copyLabel CONSTANT)
    Q_PROPERTY(QString keychainNote READ keychainNote CONSTANT)
    Q_PROPERTY(QString reclaimPrompt READ reclaimPrompt CONSTANT)
    Q_PROPERTY(QString reclaimLabel READ reclaimLabel CONSTANT)
    Q_PROPERTY(QString reclaimDraft READ reclaimDraft WRITE setReclaimDraft NOTIFY reclaimChanged)
    Q_PROPERTY(bool canReclaim READ canReclaim NOTIFY reclaimChanged)
    Q_PROPERTY(bool reclaimBusy READ reclaimBusy NOTIFY reclaimChanged)
    Q_PROPERTY(QString reclaimMessage READ reclaimMessage NOTIFY reclaimChanged)
    Q_PROPERTY(QColor reclaimMessageColor READ reclaimMessageColor NOTIFY reclaimChanged)
    Q_PROPERTY(QString clockIdNote READ clockIdNote CONSTANT)

    // ---- Example requests
    Q_PROPERTY(QString examplesTitle READ examplesTitle CONSTANT)
    Q_PROPERTY(QString cityExample READ cityExample CONSTANT)
    Q_PROPERTY(QString coordinatesExample READ coordinatesExample CONSTANT)
    Q_PROPERTY(QString addressExample READ addressExample CONSTANT)
    Q_PROPERTY(QString headerNote READ headerNote CONSTANT)

    // ---- Get an API key
    Q_PROPERTY(QString getKeyTitle READ getKeyTitle CONSTANT)
    Q_PROPERTY(QString getKeyNote READ getKeyNote CONSTANT)
    // The developers portal and its documentation: the label and the address to open.
    Q_PROPERTY(SettingsChoiceList *links READ links CONSTANT)
    Q_PROPERTY(QString rateLimitNote READ rateLimitNote CONSTANT)

    // ---- Google Maps key
    Q_PROPERTY(QString mapsKeyTitle READ mapsKeyTitle CONSTANT)
    Q_PROPERTY(QString mapsKeyNote READ mapsKeyNote CONSTANT)
    Q_PROPERTY(QString mapsKeyPrompt READ mapsKeyPrompt CONSTANT)
    Q_PROPERTY(QString mapsKeyStatus READ mapsKeyStatus NOTIFY mapsKeyChanged)
    Q_PROPERTY(bool hasSavedMapsKey READ hasSavedMapsKey NOTIFY mapsKeyChanged)
    Q_PROPERTY(QString saveMapsKeyLabel READ saveMapsKeyLabel CONSTANT)
    Q_PROPERTY(QString removeMapsKeyLabel READ removeMapsKeyLabel CONSTANT)
    Q_PROPERTY(QString mapsKeyMessage READ mapsKeyMessage NOTIFY mapsKeyChanged)
    Q_PROPERTY(QColor mapsKeyMessageColor READ mapsKeyMessageColor NOTIFY mapsKeyChanged)

public:
    // Shorter than this after trimming spaces and tabs, a draft cannot be an identifier.
    static constexpr int reclaimMinimumLength = 12;

    explicit ApiPaneModel(QObject *parent = nullptr);
    ~ApiPaneModel() override;

    QString publicApiTitle() const;
    QString publicApiIntro() const;
    QString baseUrlLabel() const;
    QString baseUrlText() const;
    QString endpointLabel() const;
    QString endpointText() const;
    QString clockIdLabel() const;
    // This clock's identifier; one is made and stored when it has none.
    QString clockId() const;
    QString copyLabel() const;
    QString keychainNote() const;
    QString reclaimPrompt() const;
    QString reclaimLabel() const;
    QString reclaimDraft() const { return m_reclaimDraft; }
    void setReclaimDraft(const QString &draft);
    bool canReclaim() const;
    bool reclaimBusy() const { return m_reclaimBusy; }
    QString reclaimMessage() const { return m_reclaimMessage; }
    QColor reclaimMessageColor() const;
    QString clockIdNote() const;

    QString examplesTitle() const;
    QString cityExample() const;
    QString coordinatesExample() const;
    QString addressExample() const;
    QString headerNote() const;

    QString getKeyTitle() const;
    QString getKeyNote() const;
    SettingsChoiceList *links() const { return m_links; }
    QString rateLimitNote() const;
    Q_INVOKABLE void openLink(int row);

    QString mapsKeyTitle() const;
    QString mapsKeyNote() const;
    QString mapsKeyPrompt() const;
    QString mapsKeyStatus() const;
    bool hasSavedMapsKey() const;
    QString saveMapsKeyLabel() const;
    QString removeMapsKeyLabel() const;
    QString mapsKeyMessage() const { return m_mapsKeyMessage; }
    QColor mapsKeyMessageColor() const;
    // Keeps the typed key (trimmed); false, with a message, for text that
    // cannot be a key. The text is not kept anywhere else.
    Q_INVOKABLE bool saveMapsKey(const QString &typed);
    Q_INVOKABLE void removeMapsKey();

    void windowShown() override;

    // Puts this clock's identifier on the clipboard.
    Q_INVOKABLE void copyClockId();
    // Reclaims the identifier in the draft; the outcome shows in reclaimMessage.
    Q_INVOKABLE void startReclaim();
    QCoro::Task<> reclaim();

Q_SIGNALS:
    void clockIdChanged();
    void reclaimChanged();
    void mapsKeyChanged();

protected:
    void attach() override;

private:
    static QCoro::Task<> runReclaim(QPointer<ApiPaneModel> model, QPointer<AppSettings> settings,
                                    QString typed);
    void setReclaimMessage(const QString &message);
    void setMapsKeyMessage(const QString &message);

    SettingsChoiceList *m_links;
    QString m_reclaimDraft;
    bool m_reclaimBusy = false;
    QString m_reclaimMessage;
    QString m_mapsKeyMessage;
};
