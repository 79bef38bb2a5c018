#pragma once

#include "platform/FileWriter.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// Small secrets kept outside the preferences file, one item per account name,
// so they outlive a lost or wiped preferences file. Every call is a coroutine:
// the desktop keyring may take seconds to answer (or wait for the user to
// unlock it), and nothing but the caller's own task may wait for it. Failures
// are silent: a failed read is no item, a failed write is false.
class KeychainStore
{
public:
    virtual ~KeychainStore();

    // The item's value as text; nothing when there is no item, or its bytes
    // are empty or not UTF-8.
    QCoro::Task<std::optional<QString>> copyMatching(QString account);
    // The item's raw bytes; nothing when there is no item.
    virtual QCoro::Task<std::optional<QByteArray>> data(QString account) = 0;
    // Creates or replaces the item; true when it now holds `data`.
    virtual QCoro::Task<bool> upsert(QString account, QByteArray data) = 0;

    // The process's store: the desktop's Secret Service, or the private file
    // when none answers. It lives until the process ends or setShared().
    static KeychainStore &shared();
    // Installs a store for the whole process; nullptr restores the system one.
    static void setShared(std::unique_ptr<KeychainStore> store);
};

// Items in one JSON file readable only by the user (0600, in a 0700 folder),
// replaced atomically on every write that changes it. Its calls finish
// before they return; safe to use from any thread.
//
// An item a write could not keep (a full disk, a folder that cannot be made)
// lives in memory for the run: it is read from there, goes with the next
// write and is tried again at the end of the program. An existing file this
// user cannot read or may not write is never replaced (the items in it would
// be lost). Either is told to the user as the identity not saved.
class FileKeychainStore final : public KeychainStore
{
public:
    // `writer` is the one whose end retries what could not be saved.
    explicit FileKeychainStore(const QString &filePath, FileWriter &writer = FileWriter::shared());
    ~FileKeychainStore() override;

    // $XDG_DATA_HOME/Sorvane/Keychain/items.json
    static QString standardPath();
    // The folder standardPath() lives in, under the application-support folder.
    static QString standardFolderName();

    QString filePath() const;
    QCoro::Task<std::optional<QByteArray>> data(QString account) override;
    QCoro::Task<bool> upsert(QString account, QByteArray data) override;

    std::optional<QByteArray> read(const QString &account) const;
    bool write(const QString &account, const QByteArray &data);

private:
    // The file and what could not be put in it yet; shared with a retry
    // handed to the writer, which may run after the store is gone.
    struct Items;

    std::shared_ptr<Items> m_items;
    // Last: gone before anything it calls on.
    FileWriter::Flusher m_flusher;
};

// The Secret Service through QtKeychain's jobs, falling back to a
// FileKeychainStore when no service answers. Calls run one at a time in the
// order they were made, so a read sees every earlier write. A service that
// fails, or does not answer within a few seconds, is not asked again in this
// process. Calls from other threads than the main one use the file.
class SystemKeychainStore final : public KeychainStore
{
public:
    explicit SystemKeychainStore(const QString &fallbackPath = FileKeychainStore::standardPath());
    ~SystemKeychainStore() override;

    QCoro::Task<std::optional<QByteArray>> data(QString account) override;
    QCoro::Task<bool> upsert(QString account, QByteArray data) override;

private:
    QCoro::Task<std::optional<QByteArray>> readInTurn(QString account);
    QCoro::Task<bool> writeInTurn(QString account, QByteArray data);
    bool serviceUsable() const;
    void giveUpOnService();

    SerialQueue m_queue;
    FileKeychainStore m_fallback;
    bool m_serviceFailed = false;
};
