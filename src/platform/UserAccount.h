#pragma once

#include <QString>

// Who runs the clock and on which machine, as the system describes them.
namespace UserAccount {

// The account's full name from the user database (the first comma-separated
// piece of the GECOS field); empty when the database gives none.
QString fullName();
// The machine's host name; empty when unknown.
QString computerName();

} // namespace UserAccount
