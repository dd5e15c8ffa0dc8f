#pragma once

#include <QString>

// How a front end asks its user for the password of a protected document:
// the window with a masked entry, the command line on the terminal (or from
// the file it was given). The document session calls it while the document
// wants a password (see DocumentSession::open).
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;

    // The password for document (its path, as the user chose it); wrongBefore
    // says the one given last did not open it. False when the user gives
    // none (Cancel, no terminal to ask on): the document is not opened, and
    // the front end has said why if it wants to.
    virtual bool askPassword(const QString& document, bool wrongBefore, QString& password) = 0;
};
