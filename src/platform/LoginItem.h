#pragma once

#include <QString>

#include <optional>

// Whether the desktop starts the clock when the user logs in. The only record
// of it is the desktop's own: there is no setting to keep in step. Tests
// install their own.
class LoginItem
{
public:
    enum class Status { NotRegistered, Enabled };

    virtual ~LoginItem();

    virtual Status status() const = 0;
    // Each is true when it did what it says; a failure leaves the record as
    // it was and is told only by the answer.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;

    // The clock's own entry.
    static LoginItem &mainApp();
    // Installs an entry for the whole process; nullptr restores the desktop's.
    static void setMainApp(LoginItem *item);
};

// The freedesktop autostart entry $XDG_CONFIG_HOME/autostart/sorvane.desktop:
// present, not hidden and not switched off by GNOME (X-GNOME-Autostart-enabled)
// means the desktop starts the program at login.
// Registering writes the entry in one step, unregistering removes it.
class XdgAutostartLoginItem final : public LoginItem
{
public:
    // The entry starts `programPath`; by default this process's own program.
    explicit XdgAutostartLoginItem(const QString &programPath = {});

    Status status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

    static QString entryPath();
    // The whole entry for a program; nothing for a path the entry cannot
    // carry (not absolute, a control character in it).
    static std::optional<QString> entryText(const QString &programPath);
    // The Exec value that starts exactly `programPath` with no arguments: one
    // argument in double quotes, with the characters a desktop would read as
    // quoting, expansion or a field code escaped, then written as a string
    // value of the file.
    static std::optional<QString> execValue(const QString &programPath);

private:
    QString m_programPath;
};
