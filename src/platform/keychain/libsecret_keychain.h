#pragma once

#include "platform/keychain/keychain.h"

namespace keychain {

// The desktop keychain over the Secret Service (gnome-keyring, KWallet's bridge, ...), one item per service and
// account under the attributes "service" and "account". Every call is one of libsecret's asynchronous ones: the
// D-Bus round trips run while the window's loop goes on, and their answers arrive on the GLib loop that Qt's event
// loop turns on Linux (where it does not, the keychain turns it itself while a call waits). It never asks the
// user to unlock anything: a locked item or collection is reported as such.
class LibsecretKeychain final : public Keychain {
public:
    // Label prefix shown to the user in keychain managers, e.g. "Quenderhof's Deli".
    explicit LibsecretKeychain(QString labelPrefix = QStringLiteral("Quenderhof's Deli"));

    rt::Task<ReadResult> read(QString service, QString account) override;
    rt::Task<WriteResult> write(QString service, QString account, QString value) override;
    rt::Task<WriteResult> remove(QString service, QString account) override;

private:
    QString labelPrefix_;
};

}  // namespace keychain
