#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Small secrets kept outside the preferences file, one item per account name,
// so they outlive a lost or wiped preferences file. Calls are synchronous;
// failures are silent: a failed read is no item, a failed write is false.
class KeychainStore
{
public:
    virtual ~KeychainStore();

    // The item's value as text; nothing when there is no item, or its bytes
    // are empty or not UTF-8.
    std::optional<QString> copyMatching(const QString &account);
    // The item's raw bytes; nothing when there is no item.
    virtual std::optional<QByteArray> data(const QString &account) = 0;
    // Creates or replaces the item; true when it now holds `data`.
    virtual bool upsert(const QString &account, const QByteArray &data) = 0;

    // The process's store: the desktop's Secret Service, or the private file
    // when none answers.
    static KeychainStore &shared();
    // Installs a store for the whole process; nullptr restores the system one.
    static void setShared(std::unique_ptr<KeychainStore> store);
};

// Items in one JSON file readable only by the user (0600, in a 0700 folder),
// replaced atomically on every write.
class FileKeychainStore final : public KeychainStore
{
public:
    explicit FileKeychainStore(const QString &filePath);

    // $XDG_DATA_HOME/Sorvane/Keychain/items.json
    static QString standardPath();
    // The folder standardPath() lives in, under the application-support folder.
    static QString standardFolderName();

    QString filePath() const { return m_filePath; }
    std::optional<QByteArray> data(const QString &account) override;
    bool upsert(const QString &account, const QByteArray &data) override;

private:
    QString m_filePath;
};

// The Secret Service through QtKeychain, falling back to a FileKeychainStore
// when no service answers. A service that fails once is not asked again in
// this process, so a missing one costs one quick failure, never a hang.
class SystemKeychainStore final : public KeychainStore
{
public:
    explicit SystemKeychainStore(const QString &fallbackPath = FileKeychainStore::standardPath());
    ~SystemKeychainStore() override;

    std::optional<QByteArray> data(const QString &account) override;
    bool upsert(const QString &account, const QByteArray &data) override;

private:
    bool serviceUsable() const;
    void giveUpOnService();

    FileKeychainStore m_fallback;
    bool m_serviceFailed = false;
};
